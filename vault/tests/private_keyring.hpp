#pragma once
// A throwaway Secret Service for tests: a private D-Bus session bus and a
// gnome-keyring-daemon unlocked with a made-up password, both living in a
// temporary home. The process's environment is pointed at them, so libsecret
// in this process and every child it starts (the bridge) use them and never
// the user's real keyring.

#include <sys/types.h>

#include <string>

namespace orlumi::vault::testing_support {

class PrivateKeyring {
 public:
  PrivateKeyring();
  PrivateKeyring(const PrivateKeyring&) = delete;
  PrivateKeyring& operator=(const PrivateKeyring&) = delete;
  /// Stops both daemons and removes the temporary home.
  ~PrivateKeyring();

  /// Empty when both daemons run; otherwise what went wrong.
  const std::string& failure() const { return m_failure; }

 private:
  void start();

  std::string m_home;
  pid_t m_bus = -1;
  pid_t m_keyring = -1;
  std::string m_failure;
};

}  // namespace orlumi::vault::testing_support
