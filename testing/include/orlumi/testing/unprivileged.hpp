#pragma once
// Test support: running code as a user without root's privileges. The tests
// may run as root, whom no permission bit stops; a test of what a user may
// not do runs the command as the user "nobody" instead, in a child process,
// on files handed over to that user.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace orlumi::testing_support {

/// A user to run as, with its group.
struct RunAs {
  uid_t uid = 0;
  gid_t gid = 0;
};

/// The user whose permissions a test can check: the test's own where it is
/// not root; where it is root, "nobody" (65534), provided a process can
/// switch to it. Nothing when it cannot, with the reason in `why_not`.
std::optional<RunAs> unprivileged_user(std::string& why_not);

/// Switches the calling process (a child, never the test itself) to `user`,
/// with no supplementary groups; false when it could not.
bool switch_to(const RunAs& user);

/// How a process started by `exec_as` ends when it cannot run its program:
/// the switch of user failed, or the program could not be run.
inline constexpr int kCannotSwitchUser = 126;
inline constexpr int kCannotRunProgram = 127;

/// Replaces the calling process (a child, or a small launcher) with the
/// program `command[0]`, run with `command` as its arguments, as `run_as`
/// where one is given. The program is opened before the switch, so the user
/// runs it even where it may not enter a folder above it (a checkout in
/// root's home folder). Never returns: when the switch or the program fails
/// it says why on standard error and exits with `kCannotSwitchUser` or
/// `kCannotRunProgram`.
[[noreturn]] void exec_as(const std::optional<RunAs>& run_as, std::vector<std::string> command);

/// Gives `path` and everything below it to `user` (the links themselves, not
/// their targets); false when anything could not be given.
bool hand_over(const std::string& path, const RunAs& user);

}  // namespace orlumi::testing_support
