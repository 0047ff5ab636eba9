/*
 * Gives a test its own Secret Service by running a D-Bus daemon and a keyring daemon on a
 * temporary home folder. The environment is pointed at that folder first, then the bus starts and
 * its address is published, and only then can the keyring join it. A start that fails leaves its
 * reason in a member and does not throw. The destructor stops both daemons and removes the folder.
 */
#include "private_keyring.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace orlumi::vault::testing_support {

namespace {

// Starts a program with its standard input and output on pipes.
pid_t spawn(const std::vector<std::string>& arguments, int& input, int& output) {
  int to_child[2];
  int from_child[2];
  if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) {
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  // Without this the child would hold a write end of its own input and would not see it end when
  // the parent closes its side.
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  // The daemons' chatter (resource limits, re-registered items) is no test output.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  pid_t pid = -1;
  // Returns an error number, not -1, so success is tested against 0.
  if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ::close(from_child[1]);
  input = to_child[1];
  output = from_child[0];
  return pid;
}

// Reads single bytes so that nothing after the line feed is taken. The line is empty if the output
// ends at once.
std::string read_line(int fd) {
  std::string line;
  char c = 0;
  while (::read(fd, &c, 1) == 1 && c != '\n') {
    line += c;
  }
  return line;
}

// The command inherits the environment, so the bus address must be set before this is called.
bool has_owner(const std::string& name) {
  const std::string command =
      "dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
      "org.freedesktop.DBus.NameHasOwner string:" + name + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return false;
  }
  std::string reply;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    reply += buffer;
  }
  ::pclose(pipe);
  return reply.find("boolean true") != std::string::npos;
}

void stop(pid_t& pid) {
  // The check matters: kill with -1 would signal every process the user may signal.
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
}

}  // namespace

PrivateKeyring::PrivateKeyring() {
  // mkdtemp writes the final name over the X's, so it needs a string it may change.
  std::string pattern = (std::filesystem::temp_directory_path() / "orlumi-keyring-XXXXXX").string();
  m_home = ::mkdtemp(pattern.data());
  start();
}

void PrivateKeyring::start() {
  for (const char* folder : {"/data", "/config", "/cache", "/runtime"}) {
    std::filesystem::create_directories(m_home + folder);
  }
  std::filesystem::permissions(m_home + "/runtime", std::filesystem::perms::owner_all);
  ::setenv("HOME", m_home.c_str(), 1);
  ::setenv("XDG_DATA_HOME", (m_home + "/data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (m_home + "/config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (m_home + "/cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (m_home + "/runtime").c_str(), 1);
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");

  int bus_in = -1;
  int bus_out = -1;
  // Staying in the foreground keeps the returned pid that of the daemon itself, which stopping
  // relies on.
  m_bus = spawn({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, bus_in, bus_out);
  if (m_bus < 0) {
    m_failure = "dbus-daemon could not be started";
    return;
  }
  const std::string address = read_line(bus_out);
  ::close(bus_in);
  ::close(bus_out);
  if (address.empty()) {
    m_failure = "dbus-daemon printed no address";
    return;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

  int keyring_in = -1;
  int keyring_out = -1;
  m_keyring = spawn({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock",
                     "--control-directory=" + m_home + "/runtime/keyring"},
                    keyring_in, keyring_out);
  if (m_keyring < 0) {
    m_failure = "gnome-keyring-daemon could not be started";
    return;
  }
  // A made-up password for a keyring that lives only as long as the test.
  const std::string password = "throwaway-test-keyring";
  // Closing the pipe afterwards marks the end of the password. A failed write is not handled here.
  [[maybe_unused]] const auto written = ::write(keyring_in, password.data(), password.size());
  ::close(keyring_in);
  ::close(keyring_out);
  // Waits up to 100 times 50 ms, about five seconds, because a started process has not yet claimed
  // its name.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (has_owner("org.freedesktop.secrets")) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  m_failure = "the Secret Service did not appear on the private bus";
}

PrivateKeyring::~PrivateKeyring() {
  // The keyring goes first, while the bus it is connected to still runs.
  stop(m_keyring);
  stop(m_bus);
  // Taking the error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_home, ignored);
}

}  // namespace orlumi::vault::testing_support
