#include "orlumi/testing/unprivileged.hpp"

#include <grp.h>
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
    ::_exit(switch_to(nobody) ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why_not = "the tests run as root and cannot switch to the user nobody";
    return std::nullopt;
  }
  return nobody;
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
