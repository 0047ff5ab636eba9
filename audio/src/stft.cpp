#include "orlumi/audio/stft.hpp"

#include <fftw3.h>

#include <cassert>
#include <complex>
#include <cmath>
#include <mutex>
#include <numbers>

namespace orlumi::audio {

namespace {

// FFTW's planner is not thread-safe, while executing a plan is: two
// separations may run at once, each with its own plans.
std::mutex g_planner;

// A forward and an inverse real transform of kFrameLength on buffers of their own.
class RealTransform {
 public:
  RealTransform() {
    std::lock_guard<std::mutex> lock(g_planner);
    m_time = fftwf_alloc_real(kFrameLength);
    m_bins = fftwf_alloc_complex(kBins);
    m_forward = fftwf_plan_dft_r2c_1d(static_cast<int>(kFrameLength), m_time, m_bins, FFTW_ESTIMATE);
    m_inverse = fftwf_plan_dft_c2r_1d(static_cast<int>(kFrameLength), m_bins, m_time, FFTW_ESTIMATE);
  }
  RealTransform(const RealTransform&) = delete;
  RealTransform& operator=(const RealTransform&) = delete;
  ~RealTransform() {
    std::lock_guard<std::mutex> lock(g_planner);
    fftwf_destroy_plan(m_inverse);
    fftwf_destroy_plan(m_forward);
    fftwf_free(m_bins);
    fftwf_free(m_time);
  }

  /// kFrameLength samples: the forward transform's input, the inverse's output.
  float* time() { return m_time; }
  /// kBins complex values: the forward transform's output, the inverse's input
  /// (which the inverse overwrites).
  std::complex<float>* bins() { return reinterpret_cast<std::complex<float>*>(m_bins); }

  void forward() { fftwf_execute(m_forward); }
  void inverse() { fftwf_execute(m_inverse); }

 private:
  float* m_time = nullptr;
  fftwf_complex* m_bins = nullptr;
  fftwf_plan m_forward = nullptr;
  fftwf_plan m_inverse = nullptr;
};

}  // namespace

// Periodic Hann window, in single precision.
static std::vector<float> hann_window() {
  std::vector<float> window(kFrameLength);
  for (std::size_t i = 0; i < kFrameLength; ++i) {
    const float phase = 2.0F * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(kFrameLength);
    window[i] = 0.5F - 0.5F * std::cos(phase);
  }
  return window;
}

// |z| without overflow in the squares.
static float magnitude(std::complex<float> z) {
  const double re = z.real();
  const double im = z.imag();
  return static_cast<float>(std::sqrt(re * re + im * im));
}

// The channel with kPadding samples mirrored at each end, the edge sample not repeated.
static void pad_mirrored(std::span<const float> x, std::vector<float>& padded) {
  const std::size_t n = x.size();
  padded.resize(n + 2 * kPadding);
  for (std::size_t i = 0; i < kPadding; ++i) {
    padded[i] = x[kPadding - i];
    padded[kPadding + n + i] = x[n - 2 - i];
  }
  std::copy(x.begin(), x.end(), padded.begin() + static_cast<std::ptrdiff_t>(kPadding));
}

namespace {

// Windows and transforms the frames of one padded channel in turn.
class FrameTransformer {
 public:
  explicit FrameTransformer(const std::vector<float>& window) : m_window(window) {}

  /// The spectrum of frame `t` of `padded`, in `bins()`.
  void forward(const std::vector<float>& padded, std::size_t t) {
    const float* frame = padded.data() + t * kHop;
    float* input = m_fft.time();
    for (std::size_t i = 0; i < kFrameLength; ++i) {
      input[i] = frame[i] * m_window[i];
    }
    m_fft.forward();
  }

  /// Inverse-transforms `bins()` and adds the windowed, scaled frame into `sum` at frame `t`.
  void overlap_add(std::vector<float>& sum, std::size_t t) {
    std::complex<float>* bins = m_fft.bins();
    bins[0] = {bins[0].real(), 0.0F};
    bins[kBins - 1] = {bins[kBins - 1].real(), 0.0F};
    m_fft.inverse();
    const float* output = m_fft.time();
    float* at = sum.data() + t * kHop;
    for (std::size_t i = 0; i < kFrameLength; ++i) {
      at[i] += m_window[i] * (output[i] * (1.0F / static_cast<float>(kFrameLength)));
    }
  }

  std::complex<float>* bins() { return m_fft.bins(); }

 private:
  const std::vector<float>& m_window;
  RealTransform m_fft;
};

}  // namespace

StereoSpectrogram analyse(std::span<const float> left, std::span<const float> right) {
  assert(left.size() == right.size() && left.size() >= kFrameLength && "analyse needs two equal, long enough channels");
  StereoSpectrogram result;
  result.samples = left.size();
  result.frames = frame_count(left.size());
  const std::size_t frames = result.frames;
  result.magnitudes.resize(2 * kBins * frames);

  const std::vector<float> window = hann_window();
  FrameTransformer transformer(window);
  std::vector<float> padded;
  for (std::size_t channel = 0; channel < 2; ++channel) {
    pad_mirrored(channel == 0 ? left : right, padded);
    float* magnitudes = result.magnitudes.data() + channel * kBins * frames;
    for (std::size_t t = 0; t < frames; ++t) {
      transformer.forward(padded, t);
      const std::complex<float>* bins = transformer.bins();
      for (std::size_t k = 0; k < kBins; ++k) {
        magnitudes[k * frames + t] = magnitude(bins[k]);
      }
    }
  }
  return result;
}

StereoSamples extract_voice(std::span<const float> left, std::span<const float> right,
                            const StereoSpectrogram& spectrogram, std::span<const float> vocal) {
  const std::size_t n = spectrogram.samples;
  const std::size_t frames = spectrogram.frames;
  assert(left.size() == n && right.size() == n && "the channels the spectrogram was made from");
  assert(vocal.size() >= 2 * kBins * frames && "the vocal magnitudes must cover the spectrogram");
  const std::size_t length = n + 2 * kPadding;
  const std::vector<float> window = hann_window();

  std::vector<float> weight(length, 0.0F);
  for (std::size_t t = 0; t < frames; ++t) {
    float* at = weight.data() + t * kHop;
    for (std::size_t i = 0; i < kFrameLength; ++i) {
      at[i] += window[i] * window[i];
    }
  }

  FrameTransformer transformer(window);
  std::vector<float> padded;
  std::vector<float> sum(length);
  StereoSamples result;
  for (std::size_t channel = 0; channel < 2; ++channel) {
    pad_mirrored(channel == 0 ? left : right, padded);
    std::fill(sum.begin(), sum.end(), 0.0F);
    const float* magnitudes = spectrogram.magnitudes.data() + channel * kBins * frames;
    const float* voice_magnitudes = vocal.data() + channel * kBins * frames;
    for (std::size_t t = 0; t < frames; ++t) {
      transformer.forward(padded, t);
      std::complex<float>* bins = transformer.bins();
      for (std::size_t k = 0; k < kBins; ++k) {
        float mask = voice_magnitudes[k * frames + t] / (magnitudes[k * frames + t] + 1e-8F);
        // Written so that NaN passes both tests unchanged.
        mask = mask > 1.0F ? 1.0F : mask;
        mask = mask < 0.0F ? 0.0F : mask;
        bins[k] = {bins[k].real() * mask, bins[k].imag() * mask};
      }
      transformer.overlap_add(sum, t);
    }
    std::vector<float>& voice = channel == 0 ? result.left : result.right;
    voice.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
      const float w = weight[j + kPadding];
      voice[j] = w > 1e-8F ? sum[j + kPadding] / w : 0.0F;
    }
  }
  return result;
}

}  // namespace orlumi::audio
