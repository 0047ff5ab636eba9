// Running a program as the unprivileged user of the permission tests, from
// wherever the program lies: a checkout in root's home folder (mode 700) is
// no folder that user may enter.
#include "orlumi/testing/unprivileged.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "orlumi/testing/temp_folder.hpp"

namespace orlumi::testing_support {
namespace {

// What a program run by `exec_as` in a child wrote, and how it ended.
struct Outcome {
  int status = -1;
  std::string output;
  std::string errors;
};

Outcome run_as(const std::optional<RunAs>& user, const std::vector<std::string>& command) {
  int output[2];
  int errors[2];
  if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
    return {};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(output[1], 1);
    ::dup2(errors[1], 2);
    exec_as(user, command);
  }
  ::close(output[1]);
  ::close(errors[1]);
  Outcome outcome;
  for (auto [from, into] : {std::pair{output[0], &outcome.output}, std::pair{errors[0], &outcome.errors}}) {
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(from, buffer, sizeof buffer)) > 0;) {
      into->append(buffer, static_cast<std::size_t>(got));
    }
    ::close(from);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// The test's temporary folder is root's, mode 700: the user cannot enter it,
// and still runs the program in it.
TEST(Unprivileged, AProgramInAFolderItsUserMayNotEnterRunsAsThatUser) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root switches to another user; the tests run as " << ::geteuid();
  }
  std::string why_not;
  const auto user = unprivileged_user(why_not);
  if (!user) {
    GTEST_SKIP() << why_not;
  }
  TempFolder dir;
  ASSERT_EQ(std::filesystem::status(dir.path()).permissions(), std::filesystem::perms::owner_all);
  std::filesystem::copy_file("/usr/bin/id", dir.at("id"));
  std::filesystem::permissions(dir.at("id"), std::filesystem::perms(0755));

  const Outcome outcome = run_as(user, {dir.at("id"), "-u"});
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_EQ(outcome.output, std::to_string(user->uid) + "\n");
}

// A child that cannot run its program says why, and ends as a shell would.
TEST(Unprivileged, AChildThatCannotRunItsProgramSaysWhy) {
  TempFolder dir;
  const std::string text = dir.write("notes.txt", "not a program\n");
  struct Row {
    std::optional<RunAs> user;
    std::string program;
    int status;
    std::string errors;
  };
  std::vector<Row> rows{
      {std::nullopt, dir.at("none"), kCannotRunProgram,
       "cannot open " + dir.at("none") + ": No such file or directory\n"},
      {std::nullopt, text, kCannotRunProgram, "cannot run " + text + ": Permission denied\n"},
  };
  if (::geteuid() != 0) {
    // Only root may become another user.
    const RunAs other{::geteuid() + 1, ::getegid()};
    rows.push_back({other, "/usr/bin/id", kCannotSwitchUser,
                    "cannot switch to the user " + std::to_string(other.uid) + ": Operation not permitted\n"});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program);
    const Outcome outcome = run_as(row.user, {row.program});
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_EQ(outcome.errors, row.errors);
  }
}

}  // namespace
}  // namespace orlumi::testing_support
