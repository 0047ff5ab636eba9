#pragma once
// A running `orlumi-bridge --serve`, asked one command at a time over HTTP as
// the page asks it: a connection per request, the request written whole, the
// answer read to the end of the connection.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <string_view>

#include "process.hpp"

namespace orlumi::bench {

class ServeProcess {
 public:
  explicit ServeProcess(const std::string& path) {
    ::signal(SIGPIPE, SIG_IGN);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!spawn_child({path, "--serve"}, false, m_child)) {
      return;
    }
    std::string line;
    char c = 0;
    while (::read(m_child.from_child, &c, 1) == 1 && c != '\n') {
      line += c;
    }
    std::smatch match;
    if (std::regex_search(line, match, std::regex(R"(127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))"))) {
      m_port = static_cast<std::uint16_t>(std::stoi(match[1].str()));
      m_token = match[2].str();
    }
  }
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;
  ~ServeProcess() {
    if (m_child.pid <= 0) {
      return;
    }
    ::kill(m_child.pid, SIGTERM);
    ::close(m_child.from_child);
    int status = 0;
    ::waitpid(m_child.pid, &status, 0);
  }

  bool started() const { return m_port != 0; }

  /// POSTs `request` (the JSON text of {"cmd","args"}) to /invoke and reads
  /// the whole answer; the view (head and body) stays valid until the next
  /// request. False when the connection failed.
  bool ask(std::string_view request, std::string_view& answer) {
    const int socket_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(socket_fd);
      return false;
    }
    const std::string head =
        "POST /invoke HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) + "\r\nX-Orlumi-Token: " + m_token +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(request.size()) + "\r\n\r\n";
    const bool sent = send_all(socket_fd, head) && send_all(socket_fd, request);
    m_answer.clear();
    char buffer[65536];
    ssize_t got = 0;
    while (sent && (got = ::recv(socket_fd, buffer, sizeof buffer, 0)) > 0) {
      m_answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(socket_fd);
    answer = m_answer;
    return sent && got == 0;
  }

 private:
  static bool send_all(int socket_fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(socket_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) {
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  Child m_child;
  std::uint16_t m_port = 0;
  std::string m_token;
  std::string m_answer;
};

}  // namespace orlumi::bench
