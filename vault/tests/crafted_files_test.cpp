// Crafted files against the real bridge: an envelope or a manifest that asks
// for a ruinous key derivation is refused before any derivation runs, and
// creating a vault never replaces whatever stands at the manifest's name.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "orlumi/testing/bridge_client.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using json::Json;
using ::orlumi::testing_support::BridgeAnswer;
using ::orlumi::testing_support::BridgeClient;
using ::orlumi::testing_support::shown;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// Each of these is just beyond one bound of the ceiling; the first asks for
// 1 GiB and 64 passes, which once took about 100 s and 1 GiB before anything
// was refused.
struct Costs {
  std::uint32_t m, t, p;
};
constexpr Costs kBeyondTheCeiling[] = {
    {1U << 20, 64, 1},  // memory, passes and their product
    {262145, 1, 1},     // memory
    {262144, 5, 1},     // memory times passes
    {1024, 65, 1},      // passes
    {1024, 1, 17},      // lanes
    {1024, 13, 5},      // passes times lanes
    {128, 64, 16},      // passes times lanes: 4,096 threads over almost no memory
};
// Refusing takes no time; the derivations asked for would take minutes.
constexpr auto kRefusedWithin = std::chrono::seconds(30);

// Binds a UNIX socket at `path` and closes it; the name stays.
void bind_socket(const std::string& path) {
  const int socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(socket_fd);
}

std::string costs_text(const Costs& costs) {
  return std::to_string(costs.m) + "," + std::to_string(costs.t) + "," + std::to_string(costs.p);
}

TEST(CraftedFiles, AnEnvelopeBeyondTheCeilingIsRefusedWithoutDeriving) {
  TempDir dir;
  BridgeClient bridge;
  const std::string note = dir.at("note.md");
  const auto started = std::chrono::steady_clock::now();
  for (const Costs& costs : kBeyondTheCeiling) {
    write_file(note, "ORLUMI-ENC:v3n:" + costs_text(costs) + ":AAAAAAAAAAAAAAAAAAAAAA==:" + std::string(56, 'A'));
    EXPECT_EQ(shown(bridge.call("note_unlock", {{"path", note}, {"password", "pw"}})), "error: key derivation failed")
        << costs_text(costs);
    EXPECT_EQ(shown(bridge.call("note_remove_protection", {{"path", note}, {"password", "pw"}})),
              "error: key derivation failed")
        << costs_text(costs);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, kRefusedWithin);
}

TEST(CraftedFiles, AManifestBeyondTheCeilingIsRefusedWithoutDeriving) {
  TempDir dir;
  BridgeClient bridge;
  const BridgeAnswer created = bridge.call("vault_create", {{"root", dir.path()}, {"passphrase", "pass"}});
  ASSERT_TRUE(created.ok) << created.error;
  const std::string code = created.value.get<std::string>();
  const std::string manifest_path = dir.at(".orlumi/vault.json");
  const Json manifest = Json::parse(read_file(manifest_path));

  const auto started = std::chrono::steady_clock::now();
  for (const Costs& costs : kBeyondTheCeiling) {
    Json crafted = manifest;
    crafted["argon"] = {{"mCost", costs.m}, {"tCost", costs.t}, {"pCost", costs.p}};
    write_file(manifest_path, crafted.dump(2));
    EXPECT_EQ(shown(bridge.call("vault_rotate", {{"newPassphrase", "new"}})), "error: key derivation failed")
        << costs_text(costs);
    EXPECT_EQ(shown(bridge.call("vault_unlock", {{"root", dir.path()}, {"passphrase", "pass"}})),
              "error: key derivation failed")
        << costs_text(costs);
    EXPECT_EQ(shown(bridge.call("vault_recover", {{"root", dir.path()}, {"code", code}})),
              "error: key derivation failed")
        << costs_text(costs);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, kRefusedWithin);

  // The costs every vault is made with still open it.
  write_file(manifest_path, manifest.dump(2));
  EXPECT_EQ(shown(bridge.call("vault_unlock", {{"root", dir.path()}, {"passphrase", "pass"}})), "null");
}

TEST(CraftedFiles, CreateReplacesNothingThatStandsAtTheManifestsName) {
  struct Row {
    std::string name;
    std::function<void(const std::string& manifest)> make;
    std::string answer;
  };
  std::vector<Row> rows = {
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "error: io error: File exists (os error 17)"},
      {"a socket", [](const std::string& path) { bind_socket(path); }, "error: io error: File exists (os error 17)"},
      {"a dangling link",
       [](const std::string& path) { std::filesystem::create_symlink(path + ".elsewhere", path); },
       "error: io error: File exists (os error 17)"},
      {"a folder", [](const std::string& path) { std::filesystem::create_directories(path); },
       "error: io error: Is a directory (os error 21)"},
      {"a manifest", [](const std::string& path) { write_file(path, "{}"); },
       "error: an encrypted vault already exists here"},
  };
  // A device of the test's own, never one of the system's: a create that
  // replaced it would replace a real device as well.
  if (geteuid() == 0) {
    rows.push_back({"a device",
                    [](const std::string& path) { ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); },
                    "error: io error: File exists (os error 17)"});
  }
  for (const Row& row : rows) {
    TempDir dir;
    BridgeClient bridge;
    const std::string manifest = dir.at(".orlumi/vault.json");
    std::filesystem::create_directories(dir.at(".orlumi"));
    row.make(manifest);
    struct stat before {};
    ASSERT_EQ(::lstat(manifest.c_str(), &before), 0) << row.name;

    EXPECT_EQ(shown(bridge.call("vault_create", {{"root", dir.path()}, {"passphrase", "pass"}})), row.answer)
        << row.name;
    struct stat after {};
    ASSERT_EQ(::lstat(manifest.c_str(), &after), 0) << row.name;
    EXPECT_EQ(after.st_ino, before.st_ino) << row.name;
    EXPECT_EQ(after.st_mode, before.st_mode) << row.name;
    EXPECT_FALSE(dir.exists(".orlumi/vault.orlumi-tmp")) << row.name;
    EXPECT_FALSE(dir.exists(".orlumi/vault")) << row.name;
    EXPECT_FALSE(dir.exists(".orlumi/vault.json.elsewhere")) << row.name;
    EXPECT_EQ(shown(bridge.call("vault_status")), "false") << row.name;
  }
}

}  // namespace
}  // namespace orlumi::vault
