// What a key derivation and a sealing cost: one unlock of a note envelope
// and of a vault at the default Argon2id costs, sealing and opening a 1 MB
// note, and AES-256-GCM on 16 KB blocks, which must stay within 2x of
// `openssl speed -evp aes-256-gcm` on the same machine (printed at the end).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "orlumi/vault/crypto.hpp"
#include "orlumi/vault/pernote.hpp"
#include "orlumi/vault/vault.hpp"

namespace {

using namespace orlumi::vault;

// Google Benchmark times unlocking, sealing and opening first; main then times a sealing loop by
// hand and sets its rate against the openssl command. The two unlock benchmarks start from a
// password on each iteration, while the others work with a ready key, so derivation stays out of
// their loops. Results pass through DoNotOptimize so that the compiler cannot drop the work.
const std::string& megabyte_note() {
  static const std::string text = [] {
    std::string out;
    // The sentence is 46 bytes long, so the loop stops after 21,740 copies, at 1,000,040 bytes;
    // throughput is therefore computed from size().
    while (out.size() < 1'000'000) {
      out += "A line of a long note, with some words in it. ";
    }
    return out;
  }();
  return text;
}

void note_unlock_default_costs(benchmark::State& state) {
  const auto sealed = pernote::protect("# Note\nshort text\n", "password").value();
  for (auto _ : state) {
    auto opened = pernote::unlock(sealed.envelope, "password");
    benchmark::DoNotOptimize(opened);
  }
}

void vault_unlock_default_costs(benchmark::State& state) {
  // mkdtemp overwrites the six X's in place, so the template has to be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "orlumi-bench-XXXXXX").string();
  const std::string root = ::mkdtemp(pattern.data());
  (void)Vault::create(root, "passphrase");
  for (auto _ : state) {
    auto opened = Vault::unlock(root, "passphrase");
    benchmark::DoNotOptimize(opened);
  }
  std::filesystem::remove_all(root);
}

void seal_1mb_note(benchmark::State& state) {
  // Protecting an empty note is just a way to get a key: the password is used once here, and the
  // loop reseals with the result.
  const auto key = pernote::protect("", "password").value().key;
  for (auto _ : state) {
    auto envelope = pernote::reseal(key, megabyte_note());
    benchmark::DoNotOptimize(envelope);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyte_note().size()));
}

void open_1mb_note_without_derivation(benchmark::State& state) {
  const crypto::Key key = crypto::random_key();
  const auto sealed = crypto::seal(key, crypto::bytes_of(megabyte_note()), {}).value();
  for (auto _ : state) {
    auto plain = crypto::open(key, sealed, {});
    benchmark::DoNotOptimize(plain);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(megabyte_note().size()));
}

void gcm_seal_16k(benchmark::State& state) {
  const crypto::Key key = crypto::random_key();
  const std::vector<std::uint8_t> block(16384, 0x5a);
  for (auto _ : state) {
    auto sealed = crypto::seal(key, block, {});
    benchmark::DoNotOptimize(sealed);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()));
}

// Bytes per second of `openssl speed` for 16 KB blocks; 0 when it cannot run.
double openssl_speed_16k() {
  // popen starts a shell, so a missing openssl still gives a pipe; no line matches then, and the
  // result is 0.
  FILE* pipe = ::popen("openssl speed -evp aes-256-gcm -bytes 16384 -seconds 2 2>/dev/null", "r");
  if (pipe == nullptr) {
    return 0;
  }
  std::string last;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    if (std::string(line).starts_with("AES-256-GCM") || std::string(line).starts_with("aes-256-gcm")) {
      last = line;
    }
  }
  ::pclose(pipe);
  // The first field is the cipher name, the second the rate: atof reads "1234.56k" up to the k,
  // which gives 1,234,560 bytes per second.
  std::istringstream fields(last);
  std::string name;
  std::string thousands;
  fields >> name >> thousands;
  return thousands.empty() ? 0 : std::atof(thousands.c_str()) * 1000.0;  // "1234.56k"
}

// The block size and the two seconds match those in the openssl command; change them together, or
// the ratio compares different loads.
double our_speed_16k() {
  const crypto::Key key = crypto::random_key();
  const std::vector<std::uint8_t> block(16384, 0x5a);
  const auto start = std::chrono::steady_clock::now();
  std::size_t rounds = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
    auto sealed = crypto::seal(key, block, {});
    benchmark::DoNotOptimize(sealed);
    ++rounds;
  }
  // The last round ends after the two seconds are up, so the elapsed time is read again, not
  // assumed.
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return static_cast<double>(rounds * block.size()) / elapsed.count();
}

}  // namespace

BENCHMARK(note_unlock_default_costs)->Unit(benchmark::kMillisecond);
BENCHMARK(vault_unlock_default_costs)->Unit(benchmark::kMillisecond);
BENCHMARK(seal_1mb_note)->Unit(benchmark::kMillisecond);
BENCHMARK(open_1mb_note_without_derivation)->Unit(benchmark::kMillisecond);
BENCHMARK(gcm_seal_16k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ours = our_speed_16k();
  const double reference = openssl_speed_16k();
  std::printf("AES-256-GCM, 16 KB blocks: ours %.0f MB/s, openssl speed %.0f MB/s", ours / 1e6, reference / 1e6);
  if (reference > 0) {
    // Above 1 means openssl is faster: 6000 against 4000 MB/s prints 1.50x. The goal is only
    // printed; the exit status stays 0.
    std::printf(", ratio %.2fx (goal: within 2x)\n", reference / ours);
  } else {
    std::printf(" (openssl speed unavailable)\n");
  }
  return 0;
}
