// orlumi-bridge: the program's command surface without a window, for tests
// and scripts. `--stdio` reads one JSON request per line and writes one JSON
// line per answer, channel message and event. `--serve` serves the embedded
// interface and the command channel over HTTP on 127.0.0.1 (serve_mode.hpp).
// Arguments after `--` are the launch arguments the program would have been
// started with.
// `--claude-url URL` and `--gemini-url URL` point those two services at
// another server (a local one in tests); the program itself has no such option.

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/desktop/large_buffers.hpp"
#include "serve_mode.hpp"
#include "stdio_mode.hpp"

static int usage() {
  std::cerr << "usage: orlumi-bridge --stdio|--serve [--claude-url URL] [--gemini-url URL] [-- launch arguments...]\n";
  return 2;
}

int main(int argc, char** argv) {
  orlumi::desktop::reuse_large_buffers();
  std::vector<std::string> launch_arguments{argc > 0 ? argv[0] : "orlumi-bridge"};
  bool stdio = false;
  bool serve = false;
  orlumi::ai::ServiceAddresses ai_services;
  for (int index = 1; index < argc; ++index) {
    const std::string_view option = argv[index];
    if (option == "--") {
      launch_arguments.insert(launch_arguments.end(), argv + index + 1, argv + argc);
      break;
    }
    if (option == "--stdio") {
      stdio = true;
    } else if (option == "--serve") {
      serve = true;
    } else if ((option == "--claude-url" || option == "--gemini-url") && index + 1 < argc) {
      (option == "--claude-url" ? ai_services.claude : ai_services.gemini) = argv[++index];
    } else {
      return usage();
    }
  }
  if (stdio == serve) {
    return usage();
  }
  if (serve) {
    return orlumi::bridge::run_serve(std::cout, launch_arguments, ai_services);
  }
  std::ios::sync_with_stdio(false);
  return orlumi::bridge::run_stdio(std::cin, std::cout, launch_arguments, ai_services);
}
