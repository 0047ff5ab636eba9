#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "orlumi/ai/service_addresses.hpp"

namespace orlumi::bridge {

/// Serves the embedded interface and the command channel over HTTP on
/// 127.0.0.1 (a free port), behind a random token, until the process is
/// stopped. Prints one line with the address to open, token included:
///   orlumi-bridge serving http://127.0.0.1:PORT/?token=TOKEN
///
/// Every request needs the token: in the query, in the cookie the first page
/// load sets, or in the header X-Orlumi-Token.
///   GET  /...            the embedded interface (the asset rules of the window)
///   POST /invoke         body {"cmd","args"}; answer: the envelope of shell_session.hpp
///   GET  /events         pushes (channel messages, events) as server-sent events
/// Test hooks, standing in for the user and the operating system:
///   POST /test/dialog    {"kind": "open"|"save"|"message", "answer": ...} queues the
///                        answer of the next such dialog (an empty queue answers as cancelled)
///   POST /test/menu      {"item": "about"} chooses a menu item
///   POST /test/open      {"urls": ["file:///..."]} an open-document request
/// The AI commands reach their services at `ai_services`.
int run_serve(std::ostream& out, const std::vector<std::string>& launch_arguments,
              const ai::ServiceAddresses& ai_services = {});

}  // namespace orlumi::bridge
