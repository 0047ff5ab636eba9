/*
 * Runs work in forked children and reaps them. text_from_child uses fork_child and carries the
 * child's text back through a pipe, while kill_at_random_moments takes a pid from its caller,
 * kills it after a random delay and then checks what it left behind.
 */
#include "orlumi/testing/kill_loop.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <stdexcept>
#include <thread>

namespace orlumi::testing_support {

pid_t fork_child(const std::function<void()>& work) {
  const pid_t pid = ::fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    try {
      work();
    } catch (...) {
      ::_exit(1);
    }
    // No exit handlers: they belong to the test process.
    ::_exit(0);
  }
  return pid;
}

std::string text_from_child(const std::function<std::string()>& work) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t child = fork_child([&] {
    ::close(pipe_ends[0]);
    const std::string text = work();
    // One write may accept only part of the text, so each pass resumes at the first unsent byte.
    for (std::size_t written = 0; written < text.size();) {
      const ssize_t n = ::write(pipe_ends[1], text.data() + written, text.size() - written);
      if (n <= 0) {
        break;
      }
      written += static_cast<std::size_t>(n);
    }
  });
  ::close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  // Reads until end of file, which needs the parent's own write end closed first. Reaping before
  // reading could deadlock: a child with more text than the pipe holds blocks in write.
  for (ssize_t got = 0; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return text;
}

void kill_at_random_moments(int rounds, std::chrono::microseconds longest, const std::function<pid_t()>& start,
                            const std::function<void()>& check) {
  std::mt19937 random(20240601U);
  std::uniform_int_distribution<std::int64_t> delay(0, longest.count());
  for (int round = 0; round < rounds; ++round) {
    const pid_t pid = start();
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    // A signal may interrupt the wait; retrying ensures the child is gone before check runs.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    check();
  }
}

}  // namespace orlumi::testing_support
