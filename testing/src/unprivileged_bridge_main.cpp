// orlumi-unprivileged-bridge: the bridge built beside the tests, run as a
// user whom file permissions bind, for the end-to-end tests (which start the
// bridge as a program of their own). Under root it switches to "nobody" and
// runs the bridge from wherever the build lies; under any other user it runs
// the bridge as that user. Its arguments are the bridge's.
//
// When it cannot, it says why on standard error and exits 126 (no switch of
// user is possible here) or 127 (the bridge could not be run).

#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "orlumi/testing/bridge_client.hpp"
#include "orlumi/testing/unprivileged.hpp"

int main(int argc, char** argv) {
  namespace support = orlumi::testing_support;
  std::string why_not;
  const auto user = support::unprivileged_user(why_not);
  if (!user) {
    std::cerr << why_not << '\n';
    return support::kCannotSwitchUser;
  }
  std::vector<std::string> command{support::bridge_path()};
  command.insert(command.end(), argv + 1, argv + argc);
  support::exec_as(::geteuid() == 0 ? user : std::nullopt, std::move(command));
}
