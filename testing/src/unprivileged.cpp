#include "orlumi/testing/unprivileged.hpp"

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace orlumi::testing_support {

namespace fs = std::filesystem;

static constexpr uid_t kNobody = 65534;

bool switch_to(const RunAs& user) {
  if (::geteuid() == 0 && ::setgroups(0, nullptr) != 0) {
    return false;
  }
  return ::setresgid(user.gid, user.gid, user.gid) == 0 && ::setresuid(user.uid, user.uid, user.uid) == 0 &&
         ::geteuid() == user.uid;
}

std::optional<RunAs> unprivileged_user(std::string& why_not) {
  if (::geteuid() != 0) {
    return RunAs{::geteuid(), ::getegid()};
  }
  const RunAs nobody{kNobody, kNobody};
  // A container may forbid the switch; try it in a child.
  const pid_t child = ::fork();
  if (child < 0) {
    why_not = std::string("fork failed: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (child == 0) {
    // The error's number is the child's status.
    ::_exit(switch_to(nobody) ? 0 : (errno != 0 ? errno : EPERM));
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why_not = "the tests run as root and cannot switch to the user nobody";
    if (WIFEXITED(status)) {
      why_not += std::string(" (") + std::strerror(WEXITSTATUS(status)) + ")";
    }
    return std::nullopt;
  }
  return nobody;
}

// Writes "<what>: <the error's text>" on standard error and ends the process
// with `status`, running none of the exit handlers it may share with a test.
[[noreturn]] static void die(int status, const std::string& what, int error) {
  const std::string text = what + ": " + std::strerror(error) + "\n";
  [[maybe_unused]] const auto written = ::write(2, text.data(), text.size());
  ::_exit(status);
}

void exec_as(const std::optional<RunAs>& run_as, std::vector<std::string> command) {
  std::vector<char*> argv;
  for (auto& text : command) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  const std::string& program = command.at(0);
  // Opened while the folders above it may still be entered; the descriptor
  // closes with the exec.
  const int executable = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
  if (executable < 0) {
    die(kCannotRunProgram, "cannot open " + program, errno);
  }
  if (run_as) {
    if (!switch_to(*run_as)) {
      die(kCannotSwitchUser, "cannot switch to the user " + std::to_string(run_as->uid), errno);
    }
    // The test user's sound server and home are not this user's to reach.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ::fexecve(executable, argv.data(), environ);
  const std::string who = run_as ? " as the user " + std::to_string(run_as->uid) : std::string();
  die(kCannotRunProgram, "cannot run " + program + who, errno);
}

bool hand_over(const std::string& path, const RunAs& user) {
  bool all = ::lchown(path.c_str(), user.uid, user.gid) == 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(path, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    all = ::lchown(it->path().c_str(), user.uid, user.gid) == 0 && all;
  }
  return all && !error;
}

}  // namespace orlumi::testing_support
