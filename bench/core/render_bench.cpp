// The HTML renderer over generated corpora of 1 MB and 10 MB, the same 10 MB
// rendered by cmark-gfm (with its table, strikethrough, task-list and autolink
// extensions, raw HTML kept as ours keeps it), and the DOCX export of a 1 MB
// note. After the runs it prints the ratio of our 10 MB render time to cmark-gfm's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "corpus.hpp"
#include "orlumi/core/document.hpp"
#include "orlumi/core/render.hpp"

#ifdef ORLUMI_HAVE_CMARK_GFM
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#endif

namespace {

const std::string& corpus(std::int64_t megabytes) {
  static std::map<std::int64_t, std::string> corpora;
  auto found = corpora.find(megabytes);
  if (found == corpora.end()) {
    found = corpora.emplace(megabytes, orlumi::bench::generated_corpus(static_cast<std::size_t>(megabytes) << 20)).first;
  }
  return found->second;
}

void BM_RenderOurs(benchmark::State& state) {
  const std::string& text = corpus(state.range(0));
  for (auto _ : state) {
    std::string html = orlumi::core::render::render(text);
    benchmark::DoNotOptimize(html.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RenderOurs)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
void BM_RenderCmarkGfm(benchmark::State& state) {
  const std::string& text = corpus(state.range(0));
  cmark_gfm_core_extensions_ensure_registered();
  for (auto _ : state) {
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
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RenderCmarkGfm)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
#endif

void BM_DocxExport(benchmark::State& state) {
  const std::string& text = corpus(state.range(0));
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
  void print_ratio() const {
    const double ours = seconds_of("BM_RenderOurs/10");
    const double theirs = seconds_of("BM_RenderCmarkGfm/10");
    if (ours <= 0 || theirs <= 0) {
      std::printf("render ratio: not measured (cmark-gfm missing or filtered out)\n");
      return;
    }
    std::printf("render ratio ours/cmark-gfm on 10 MB: %.2f (goal <= 1.00)\n", ours / theirs);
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
  reporter.print_ratio();
  benchmark::Shutdown();
  return 0;
}
