/*
 * Starts the bridge as a child process, learns its port and token from the first line it prints,
 * and then talks to it over a new connection per request. request builds the text of a request and
 * passes it to send_raw, which connects, sends, reads until the end and closes. open_event_stream
 * instead leaves its socket open for the caller to read and close. The process id is kept for
 * stop, which the destructor also calls.
 */
#include "serve_bridge.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <stdexcept>

#include "orlumi/testing/bridge_client.hpp"

namespace orlumi::testing_support {

Response read_response(int socket) {
  std::string received;
  char buffer[4096];
  ssize_t got = 0;
  // Ends when the bridge closes the connection, or when one recv waits past the socket's receive
  // timeout; the timeout covers each wait, not the whole answer.
  while ((got = recv(socket, buffer, sizeof buffer, 0)) > 0) {
    received.append(buffer, static_cast<std::size_t>(got));
  }
  Response response;
  const auto split = received.find("\r\n\r\n");
  response.head = received.substr(0, split);
  response.body = split == std::string::npos ? "" : received.substr(split + 4);
  // "HTTP/1.1 " is 9 characters long, so the code sits at positions 9 to 11: "HTTP/1.1 403
  // Forbidden" gives 403. Anything shorter than 12 characters leaves the status at 0.
  if (received.starts_with("HTTP/1.1 ") && received.size() >= 12) {
    response.status = std::stoi(received.substr(9, 3));
  }
  return response;
}

// Starts the bridge under `wrapper`: the wrapper's command line, then the
// bridge's path and arguments.
static pid_t spawn_wrapped(std::vector<std::string> wrapper, const std::vector<std::string>& arguments, int output) {
  wrapper.push_back(bridge_path());
  wrapper.insert(wrapper.end(), arguments.begin(), arguments.end());
  // These pointers refer into the strings of `wrapper`, so it must not change from here until
  // execvp has run in the child.
  std::vector<char*> argv;
  for (auto& text : wrapper) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(output, 1);
    execvp(argv[0], argv.data());
    // Reached only when execvp failed; _exit ends the child without running the exit handlers it
    // inherited from the test process.
    _exit(127);
  }
  return pid;
}

ServeBridge::ServeBridge(std::vector<std::string> launch_arguments, std::vector<std::string> wrapper) {
  int out_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::vector<std::string> arguments{"--serve", "--"};
  arguments.insert(arguments.end(), launch_arguments.begin(), launch_arguments.end());
  m_pid = wrapper.empty() ? spawn_bridge(std::move(arguments), -1, out_pipe[1])
                          : spawn_wrapped(std::move(wrapper), arguments, out_pipe[1]);
  // With the parent's copy of the write end closed, a child that ends before printing a line gives
  // end of file below instead of a read that blocks forever.
  close(out_pipe[1]);
  std::string line;
  char c = 0;
  while (read(out_pipe[0], &c, 1) == 1 && c != '\n') {
    line += c;
  }
  close(out_pipe[0]);
  std::smatch match;
  if (!std::regex_search(line, match, std::regex(R"(serving http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))"))) {
    throw std::runtime_error("unexpected first line: " + line);
  }
  port = std::stoi(match[1].str());
  token = match[2].str();
}

bool ServeBridge::stop() {
  // Nothing is left to stop after an earlier call, so the destructor may follow an explicit stop.
  if (m_pid <= 0) {
    return true;
  }
  kill(m_pid, SIGTERM);
  int status = 0;
  // 100 polls with 50 ms between them make up the five seconds.
  for (int tries = 0; tries < 100; ++tries) {
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_pid = -1;
      // Ending by a normal exit or by another signal counts as false, even within the time.
      return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    }
    usleep(50'000);
  }
  // SIGKILL cannot be caught or ignored, so the wait after it may block without a limit of its
  // own.
  kill(m_pid, SIGKILL);
  waitpid(m_pid, nullptr, 0);
  m_pid = -1;
  return false;
}

bool ServeBridge::running() const {
  int status = 0;
  return m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == 0;
}

// The caller owns the returned descriptor and has to close it.
int ServeBridge::connect_socket(int receive_timeout_seconds, int receive_buffer) const {
  const int socket_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  timeval timeout{receive_timeout_seconds, 0};
  setsockopt(socket_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (receive_buffer != 0) {
    // Before connecting, so that the window offered to the bridge stays small.
    setsockopt(socket_fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(socket_fd);
    throw std::runtime_error("connect failed");
  }
  return socket_fd;
}

int ServeBridge::open_event_stream(int receive_buffer) const {
  const int socket_fd = connect_socket(10, receive_buffer);
  const std::string head = "GET /events HTTP/1.1\r\nHost: " + host() + "\r\nX-Orlumi-Token: " + token + "\r\n\r\n";
  send(socket_fd, head.data(), head.size(), MSG_NOSIGNAL);
  // Byte by byte, so that nothing of the first event is taken with the head.
  std::string received;
  char c = 0;
  // A closed or silent connection also ends this loop; when nothing was received, the check below
  // fails and gives -1.
  while (!received.ends_with("\r\n\r\n") && recv(socket_fd, &c, 1, 0) == 1) {
    received += c;
  }
  if (!received.starts_with("HTTP/1.1 200 ")) {
    close(socket_fd);
    return -1;
  }
  return socket_fd;
}

Response ServeBridge::send_raw(const std::string& text, int receive_timeout_seconds) const {
  const int socket_fd = connect_socket(receive_timeout_seconds);
  // MSG_NOSIGNAL turns a write to a connection the bridge has already closed into an error, where
  // SIGPIPE would by default end the test process.
  send(socket_fd, text.data(), text.size(), MSG_NOSIGNAL);
  Response response = read_response(socket_fd);
  close(socket_fd);
  return response;
}

Response ServeBridge::request(const std::string& method, const std::string& target, std::vector<std::string> headers,
                              const std::string& body, int receive_timeout_seconds) const {
  std::string text = method + " " + target + " HTTP/1.1\r\n";
  // A caller's own Host line replaces the default, which lets a test send a foreign host; the
  // match is case-sensitive.
  bool has_host = false;
  for (const std::string& header : headers) {
    has_host = has_host || header.starts_with("Host:");
    text += header + "\r\n";
  }
  if (!has_host) {
    text += "Host: " + host() + "\r\n";
  }
  text += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return send_raw(text, receive_timeout_seconds);
}

}  // namespace orlumi::testing_support
