// The HTML renderer over generated corpora and over real Markdown (the
// documentation of installed Debian packages, see bench/corpus/gather.sh) of
// 1 MB and 10 MB, the same texts rendered in process by md4c (GitHub dialect
// with mathematics) and by cmark-gfm (with its table, strikethrough,
// task-list and autolink extensions; both keep raw HTML as ours does), and
// the DOCX export of a 1 MB note. After the runs it prints our 10 MB render
// time against each peer's, with the goal.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "../support/md4c.hpp"
#include "../support/real_corpus.hpp"
#include "corpus.hpp"
#include "orlumi/core/document.hpp"
#include "orlumi/core/render.hpp"

#ifdef ORLUMI_HAVE_CMARK_GFM
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#endif

namespace {

enum class Corpus { generated, real };

// The corpus of a kind and size, or null when the real corpus was not gathered.
const std::string* corpus(Corpus kind, std::int64_t megabytes) {
  static std::map<std::pair<Corpus, std::int64_t>, std::string> corpora;
  const auto key = std::make_pair(kind, megabytes);
  auto found = corpora.find(key);
  if (found == corpora.end()) {
    if (kind == Corpus::real && !orlumi::bench::real_corpus()) {
      return nullptr;
    }
    const auto bytes = static_cast<std::size_t>(megabytes) << 20;
    found = corpora
                .emplace(key, kind == Corpus::real ? orlumi::bench::real_note(bytes)
                                                   : orlumi::bench::generated_corpus(bytes))
                .first;
  }
  return &found->second;
}

// Runs `render` over the corpus of the benchmark's size.
template <typename Render>
void render_corpus(benchmark::State& state, Corpus kind, Render render) {
  const std::string* text = corpus(kind, state.range(0));
  if (text == nullptr) {
    state.SkipWithError("the real corpus was not gathered");
    return;
  }
  for (auto _ : state) {
    render(*text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text->size()));
}

void BM_RenderOurs(benchmark::State& state, Corpus kind) {
  render_corpus(state, kind, [](const std::string& text) {
    std::string html = orlumi::core::render::render(text);
    benchmark::DoNotOptimize(html.data());
  });
}
BENCHMARK_CAPTURE(BM_RenderOurs, generated, Corpus::generated)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RenderOurs, real, Corpus::real)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#ifdef ORLUMI_HAVE_MD4C
void BM_RenderMd4c(benchmark::State& state, Corpus kind) {
  render_corpus(state, kind, [](const std::string& text) {
    std::string html = orlumi::bench::md4c_render(text);
    benchmark::DoNotOptimize(html.data());
  });
}
BENCHMARK_CAPTURE(BM_RenderMd4c, generated, Corpus::generated)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RenderMd4c, real, Corpus::real)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// A line of openers that all share one closer (100 KB per step): "[" tries the
// same long reference label, "<" the same long autolink candidate, each time.
// Rendering and exporting it must stay linear in the line's length.
// A leading letter keeps the line a paragraph rather than raw HTML.
std::string shared_closer_line(std::int64_t steps, char opener, char closer) {
  std::string text = "x";
  text.append(static_cast<std::size_t>(steps) * 100'000, opener);
  text += closer;
  return text;
}

void BM_RenderSharedCloser(benchmark::State& state, char opener, char closer) {
  const std::string text = shared_closer_line(state.range(0), opener, closer);
  for (auto _ : state) {
    std::string html = orlumi::core::render::render(text);
    benchmark::DoNotOptimize(html.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_RenderSharedCloser, brackets, '[', ']')->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderSharedCloser, angles, '<', '>')->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_DocxSharedCloser(benchmark::State& state, char opener, char closer) {
  const std::string text = shared_closer_line(state.range(0), opener, closer);
  for (auto _ : state) {
    auto package = orlumi::core::Document::parse(text).to_docx();
    benchmark::DoNotOptimize(package);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK_CAPTURE(BM_DocxSharedCloser, angles, '<', '>')->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

#ifdef ORLUMI_HAVE_CMARK_GFM
void BM_RenderCmarkGfm(benchmark::State& state, Corpus kind) {
  cmark_gfm_core_extensions_ensure_registered();
  render_corpus(state, kind, [](const std::string& text) {
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_UNSAFE);
    for (const char* name : {"table", "strikethrough", "tasklist", "autolink"}) {
      cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
    }
    cmark_parser_feed(parser, text.data(), text.size());
    cmark_node* document = cmark_parser_finish(parser);
    char* html = cmark_render_html(document, CMARK_OPT_UNSAFE, cmark_parser_get_syntax_extensions(parser));
    benchmark::DoNotOptimize(html);
    std::free(html);
    cmark_node_free(document);
    cmark_parser_free(parser);
  });
}
BENCHMARK_CAPTURE(BM_RenderCmarkGfm, generated, Corpus::generated)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderCmarkGfm, real, Corpus::real)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
#endif

void BM_DocxExport(benchmark::State& state) {
  const std::string& text = *corpus(Corpus::generated, state.range(0));
  for (auto _ : state) {
    auto package = orlumi::core::Document::parse(text).to_docx();
    benchmark::DoNotOptimize(package);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_DocxExport)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each run's time per iteration so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void print_ratios() const {
    for (const char* corpus_name : {"generated", "real"}) {
      for (const char* peer : {"Md4c", "CmarkGfm"}) {
        const std::string suffix = std::string("/") + corpus_name + "/10";
        const double ours = seconds_of("BM_RenderOurs" + suffix);
        const double theirs = seconds_of("BM_Render" + std::string(peer) + suffix);
        if (ours <= 0 || theirs <= 0) {
          std::printf("render ratio ours/%s on %s 10 MB: not measured (peer or corpus missing)\n", peer, corpus_name);
          continue;
        }
        std::printf("render ratio ours/%s on %s 10 MB: %.2f (goal <= 1.00)\n", peer, corpus_name, ours / theirs);
      }
    }
  }

 private:
  // The time of the run whose name is `name` or `name` followed by "/" options.
  double seconds_of(const std::string& name) const {
    for (const auto& [run_name, seconds] : m_seconds) {
      if (run_name == name || run_name.starts_with(name + "/")) {
        return seconds;
      }
    }
    return 0;
  }

  std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
  orlumi::bench::keep_freed_memory();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratios();
  benchmark::Shutdown();
  return 0;
}
