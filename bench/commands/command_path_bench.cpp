// The editor's requests end to end, beside md4c, on real Markdown:
//
// In process (both sides in this process): a render_fragment request of a
// 10 MB note (the request text parsed, the command run, the answer written
// as JSON text, as a shell does) beside md4c rendering the same text; an
// analyze request of a 1 MB note beside a render_fragment request of it.
//
// As processes: a render_fragment request to a running `orlumi-bridge
// --stdio` (request written, answer line read) beside md4c_html_file, a small
// C program that reads the same note from a file, renders it with md4c's
// md_html and writes the HTML, run to its end with its output read; at 10 MB
// and at 160 MB, whose cost per byte must stay that of 10 MB.
//
// Each figure is the best of several warm runs; the ratios carry their goals.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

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
  orlumi::bench::InProcessShell shell;

  // In process.
  const std::string analyze_1mb = orlumi::bench::request_line("analyze", "source", note_1mb);
  const std::string fragment_1mb = orlumi::bench::request_line("render_fragment", "text", note_1mb);
  const std::string fragment_10mb = orlumi::bench::request_line("render_fragment", "text", note_10mb);
  const double analyze_ms = orlumi::bench::best_ms([&] { shell.serve(analyze_1mb); }, 15);
  const double fragment_1mb_ms = orlumi::bench::best_ms([&] { shell.serve(fragment_1mb); }, 15);
  const double fragment_10mb_ms = orlumi::bench::best_ms([&] { shell.serve(fragment_10mb); });
  std::printf("in process: analyze request, real 1 MB note      %8.1f ms  %6.1f MB/s\n", analyze_ms,
              static_cast<double>(note_1mb.size()) / 1e3 / analyze_ms);
  std::printf("in process: render_fragment request, real 1 MB   %8.1f ms\n", fragment_1mb_ms);
  std::printf("in process: render_fragment request, real 10 MB  %8.1f ms\n", fragment_10mb_ms);
  goal("analyze request on a real 1 MB note, MB/s", static_cast<double>(note_1mb.size()) / 1e3 / analyze_ms,
       ">= 80");
  goal("analyze request / render_fragment request (real 1 MB)", analyze_ms / fragment_1mb_ms, "<= 1.8");
#ifdef ORLUMI_HAVE_MD4C
  const double md4c_10mb_ms = orlumi::bench::best_ms([&] { orlumi::bench::md4c_render(note_10mb); });
  std::printf("in process: md4c md_html, real 10 MB             %8.1f ms\n", md4c_10mb_ms);
  goal("render_fragment request / md4c, in process (real 10 MB)", fragment_10mb_ms / md4c_10mb_ms, "<= 1.2");
#else
  std::printf("md4c missing: no in-process ratio\n");
#endif

  // As processes.
  char folder_pattern[] = "/tmp/orlumi-bench-notes-XXXXXX";
  if (mkdtemp(folder_pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::filesystem::path folder = folder_pattern;
  orlumi::bench::BridgeProcess bridge(ORLUMI_BRIDGE_PATH);
  if (!bridge.started()) {
    std::printf("the bridge could not be started: no process ratios\n");
    return 0;
  }
  double bridge_ms_by_size[2] = {0, 0};
  double md4c_ms_by_size[2] = {0, 0};
  const std::size_t sizes[2] = {10, 160};
  for (int index = 0; index < 2; ++index) {
    const std::size_t megabytes = sizes[index];
    const std::string note = megabytes == 10 ? note_10mb : orlumi::bench::real_note(megabytes * kMegabyte);
    const std::string request = orlumi::bench::request_line("render_fragment", "text", note);
    const std::filesystem::path file = folder / ("note-" + std::to_string(megabytes) + ".md");
    std::ofstream(file, std::ios::binary) << note;
    const int runs = megabytes > 10 ? 3 : 7;
    std::string_view answer;
    bridge_ms_by_size[index] = orlumi::bench::best_ms([&] { bridge.ask(request, answer); }, runs);
    std::printf("bridge: render_fragment request, real %3zu MB      %8.1f ms (answer %zu bytes)\n", megabytes,
                bridge_ms_by_size[index], answer.size());
    std::string html;
    if (orlumi::bench::run_program({ORLUMI_MD4C_HTML_FILE, file.string()}, &html)) {
      md4c_ms_by_size[index] =
          orlumi::bench::best_ms([&] { orlumi::bench::run_program({ORLUMI_MD4C_HTML_FILE, file.string()}); }, runs);
      std::printf("process: md4c_html_file, real %3zu MB              %8.1f ms (output %zu bytes)\n", megabytes,
                  md4c_ms_by_size[index], html.size());
    }
  }
  std::filesystem::remove_all(folder);
  if (md4c_ms_by_size[0] > 0) {
    goal("bridge render_fragment / md4c_html_file, real 10 MB", bridge_ms_by_size[0] / md4c_ms_by_size[0], "<= 1.2");
    goal("bridge render_fragment / md4c_html_file, real 160 MB", bridge_ms_by_size[1] / md4c_ms_by_size[1], "<= 1.2");
  } else {
    std::printf("md4c_html_file missing: no process ratios\n");
  }
  goal("bridge cost per byte, 160 MB / 10 MB", bridge_ms_by_size[1] / 16 / bridge_ms_by_size[0], "<= 1.1");
  return 0;
}
