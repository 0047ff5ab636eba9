// The editor's requests end to end, beside md4c, on real Markdown:
//
// In process (both sides in this process): a render_fragment request of a
// 10 MB note (the request text parsed, the command run, the answer written
// as JSON text, as a shell does) beside md4c rendering the same text; an
// analyze request of a 1 MB note beside a render_fragment request of it.
//
// As processes: the analyze and render_fragment requests of the 1 MB note to
// a running `orlumi-bridge --stdio` (request written, answer line read); a
// render_fragment request of 10 MB and of 160 MB, whose cost per byte must
// stay that of 10 MB, each beside md4c_html_file, a small C program that
// reads the same note from a file, renders it with md4c's md_html and writes
// the HTML, run to its end with its output read. The C program starts afresh
// each time, as a program answering one request would; the bridge is running.
//
// md4c's own cost per byte at 160 MB against 10 MB, in process and as a
// process, is printed beside the bridge's growth: the part of the growth
// that the machine gives any program.
//
// Each figure is the best of several warm runs, the two sides of a ratio
// timed in turn; the ratios carry their goals.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../support/in_process_shell.hpp"
#include "../support/md4c.hpp"
#include "../support/process.hpp"
#include "../support/real_corpus.hpp"

namespace {

constexpr std::size_t kMegabyte = 1 << 20;

void goal(const char* what, double ratio, const char* goal_text) {
  std::printf("%-62s %6.2f   (goal %s)\n", what, ratio, goal_text);
}

}  // namespace

int main() {
  if (!orlumi::bench::real_corpus()) {
    return 0;
  }
  const std::string note_1mb = orlumi::bench::real_note(kMegabyte);
  const std::string note_10mb = orlumi::bench::real_note(10 * kMegabyte);
  const std::string analyze_1mb = orlumi::bench::request_line("analyze", "source", note_1mb);
  const std::string fragment_1mb = orlumi::bench::request_line("render_fragment", "text", note_1mb);
  const std::string fragment_10mb = orlumi::bench::request_line("render_fragment", "text", note_10mb);
  const double megabyte = static_cast<double>(note_1mb.size()) / 1e6;

  // In process.
  orlumi::bench::InProcessShell shell;
  const auto one_mb = orlumi::bench::interleaved_best_ms(
      {[&] { shell.serve(analyze_1mb); }, [&] { shell.serve(fragment_1mb); }}, 25);
  std::printf("in process: analyze request, real 1 MB note      %8.1f ms\n", one_mb[0]);
  std::printf("in process: render_fragment request, real 1 MB   %8.1f ms\n", one_mb[1]);
  goal("analyze request on a real 1 MB note, in process, MB/s", megabyte / one_mb[0] * 1e3, ">= 80");
  goal("analyze request / render_fragment request (real 1 MB, in process)", one_mb[0] / one_mb[1], "<= 1.8");
#ifdef ORLUMI_HAVE_MD4C
  const auto ten_mb = orlumi::bench::interleaved_best_ms(
      {[&] { shell.serve(fragment_10mb); }, [&] { orlumi::bench::md4c_render(note_10mb); }});
  std::printf("in process: render_fragment request, real 10 MB  %8.1f ms\n", ten_mb[0]);
  std::printf("in process: md4c md_html, real 10 MB             %8.1f ms\n", ten_mb[1]);
  goal("render_fragment request / md4c, in process (real 10 MB)", ten_mb[0] / ten_mb[1], "<= 1.2");
#else
  std::printf("md4c missing: no in-process ratio\n");
#endif

  // As processes.
  orlumi::bench::BridgeProcess bridge(ORLUMI_BRIDGE_PATH);
  if (!bridge.started()) {
    std::printf("the bridge could not be started: no process ratios\n");
    return 0;
  }
  std::string_view answer;
  const auto bridge_1mb = orlumi::bench::interleaved_best_ms(
      {[&] { bridge.ask(analyze_1mb, answer); }, [&] { bridge.ask(fragment_1mb, answer); }}, 25);
  std::printf("bridge: analyze request, real 1 MB               %8.1f ms\n", bridge_1mb[0]);
  std::printf("bridge: render_fragment request, real 1 MB       %8.1f ms\n", bridge_1mb[1]);
  goal("analyze request on a real 1 MB note, bridge, MB/s", megabyte / bridge_1mb[0] * 1e3, ">= 80");
  goal("analyze request / render_fragment request (real 1 MB, bridge)", bridge_1mb[0] / bridge_1mb[1], "<= 1.8");

  char folder_pattern[] = "/tmp/orlumi-bench-notes-XXXXXX";
  if (mkdtemp(folder_pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path folder = folder_pattern;
  const std::string note_160mb = orlumi::bench::real_note(160 * kMegabyte);
  const std::string fragment_160mb = orlumi::bench::request_line("render_fragment", "text", note_160mb);
  // Growth: the two sizes timed in turn against each other, nothing else between.
  const auto growth = orlumi::bench::interleaved_best_ms(
      {[&] { bridge.ask(fragment_10mb, answer); }, [&] { bridge.ask(fragment_160mb, answer); }}, 7);
  std::printf("bridge: render_fragment request, real  10 MB      %8.1f ms\n", growth[0]);
  std::printf("bridge: render_fragment request, real 160 MB      %8.1f ms\n", growth[1]);
  goal("bridge cost per byte, 160 MB / 10 MB", growth[1] / 16 / growth[0], "<= 1.1");
#ifdef ORLUMI_HAVE_MD4C
  // The same growth of md4c alone in this process, warm: what the machine's
  // caches and memory make of sixteen times the text, whoever renders it.
  const auto md4c_growth = orlumi::bench::interleaved_best_ms(
      {[&] { orlumi::bench::md4c_render(note_10mb); }, [&] { orlumi::bench::md4c_render(note_160mb); }}, 7);
  std::printf("in process: md4c md_html, real  10 MB             %8.1f ms\n", md4c_growth[0]);
  std::printf("in process: md4c md_html, real 160 MB             %8.1f ms\n", md4c_growth[1]);
  std::printf("%-62s %6.2f   (for reference)\n", "md4c in process cost per byte, 160 MB / 10 MB",
              md4c_growth[1] / 16 / md4c_growth[0]);
#endif

  const std::pair<const std::string*, const std::string*> sizes[] = {{&note_10mb, &fragment_10mb},
                                                                      {&note_160mb, &fragment_160mb}};
  std::vector<double> md4c_process_ms;
  for (const auto& [note, request] : sizes) {
    const std::size_t megabytes = note->size() / kMegabyte;
    const std::filesystem::path file = folder / ("note-" + std::to_string(megabytes) + ".md");
    std::ofstream(file, std::ios::binary) << *note;
    const std::vector<std::string> md4c_program{ORLUMI_MD4C_HTML_FILE, file.string()};
    std::string html;
    if (!orlumi::bench::run_program(md4c_program, &html)) {
      std::printf("md4c_html_file missing: no process ratio at %zu MB\n", megabytes);
      continue;
    }
    const auto times = orlumi::bench::interleaved_best_ms(
        {[&] { bridge.ask(*request, answer); }, [&] { orlumi::bench::run_program(md4c_program); }},
        megabytes > 10 ? 3 : 7);
    std::printf("bridge: render_fragment request, real %3zu MB      %8.1f ms (answer %zu bytes)\n", megabytes, times[0],
                answer.size());
    std::printf("process: md4c_html_file, real %3zu MB              %8.1f ms (output %zu bytes)\n", megabytes, times[1],
                html.size());
    const std::string what = "bridge render_fragment / md4c_html_file, real " + std::to_string(megabytes) + " MB";
    goal(what.c_str(), times[0] / times[1], "<= 1.2");
    md4c_process_ms.push_back(times[1]);
  }
  if (md4c_process_ms.size() == 2) {
    std::printf("%-62s %6.2f   (for reference)\n", "md4c_html_file cost per byte, 160 MB / 10 MB",
                md4c_process_ms[1] / 16 / md4c_process_ms[0]);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
