#include "orlumi/vault/migrate.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "orlumi/core/json.hpp"
#include "orlumi/testing/kill_loop.hpp"
#include "orlumi/vault/codec.hpp"
#include "orlumi/vault/pernote.hpp"
#include "test_support.hpp"

namespace orlumi::vault::migrate {
namespace {

using testing_support::exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

constexpr std::string_view kPassphrase = "legacy passphrase";

// A copy of the legacy workspace written once by an independent
// implementation (fixtures/make_fixtures.py), plus a legacy note inside
// node_modules, which git does not keep.
struct Migrate : testing::Test {
  TempDir dir;
  Migrate() {
    std::filesystem::copy(std::string(ORLUMI_SOURCE_DIR) + "/vault/tests/fixtures/legacy_workspace", dir.path(),
                          std::filesystem::copy_options::recursive);
    write_file(dir.at("node_modules/skipped.md"), read_file(dir.at("notes/a.md")));
  }

  // Every file below the root with its bytes, the vault's own files aside.
  std::map<std::string, std::string> snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file()) {
        files[std::filesystem::relative(entry.path(), dir.path()).string()] = read_file(entry.path().string());
      }
    }
    return files;
  }
  std::string error_of(const Expected<Migration, VaultError>& result) {
    return result ? "migrated" : result.error().text();
  }
  crypto::Key legacy_pass_key() {
    auto manifest = json::parse(read_file(legacy_manifest_path(dir.path()))).value();
    auto salt = crypto::b64_decode(manifest["passSalt"].get<std::string>()).value();
    return crypto::derive_kek_pbkdf2(kPassphrase, salt, kLegacyIterations);
  }
  std::string legacy_envelope(const crypto::Key& key, std::string_view text) {
    return std::string(pernote::kLegacyPrefix) + crypto::b64_encode(crypto::seal(key, crypto::bytes_of(text), {}).value());
  }
};

TEST_F(Migrate, MovesEveryLegacyNoteIntoANewVault) {
  EXPECT_TRUE(legacy_present(dir.path()));
  const auto before = snapshot();
  auto migration = migrate_legacy(dir.path(), kPassphrase);
  ASSERT_TRUE(migration) << migration.error().text();
  EXPECT_EQ(migration->migrated, 3U);
  EXPECT_EQ(migration->plaintext_left, 2U);
  EXPECT_FALSE(migration->recovery_code.empty());
  EXPECT_FALSE(legacy_present(dir.path()));

  for (const char* gone : {"notes/a.md", "top.MD", "Deep/er/x.Markdown"}) {
    EXPECT_FALSE(exists(dir.at(gone))) << gone;
  }
  for (const char* kept : {"plain1.md", "Deep/plain2.markdown", "not-utf8.md", "legacy.txt", ".dot.md",
                           ".hidden/skipped.md", "node_modules/skipped.md", ".orlumi/kelvo/vault.json"}) {
    EXPECT_EQ(read_file(dir.at(kept)), before.at(kept)) << kept;
  }

  const auto& vault = migration->vault;
  const auto entries = vault.list().value();
  std::vector<std::string> rels;
  for (const auto& entry : entries) {
    rels.push_back(entry.rel);
  }
  EXPECT_EQ(rels, (std::vector<std::string>{"Deep/er/x.Markdown", "notes/a.md", "top.MD"}));
  EXPECT_EQ(vault.load("notes/a.md").value(), "# Note A\n\nfirst legacy note\n");
  EXPECT_EQ(vault.load("Deep/er/x.Markdown").value(), "---\ntags: [deep]\n---\nthird\n");
  EXPECT_TRUE(Vault::unlock(dir.path(), kPassphrase));
  EXPECT_TRUE(Vault::recover(dir.path(), migration->recovery_code));

  EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)), "an encrypted vault already exists here");
}

TEST_F(Migrate, FailuresBeforeTheVaultIsMadeChangeNothing) {
  const auto before = snapshot();
  EXPECT_EQ(error_of(migrate_legacy(dir.path(), "wrong")), "wrong passphrase or recovery code");

  // One legacy note sealed under another key.
  write_file(dir.at("foreign.md"), legacy_envelope(crypto::random_key(), "foreign"));
  auto with_foreign = snapshot();
  EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)), "wrong passphrase or recovery code");
  EXPECT_EQ(snapshot(), with_foreign);
  std::filesystem::remove(dir.at("foreign.md"));

  // Two notes that would share one vault path.
  write_file(dir.at("notes\\a.md"), read_file(dir.at("notes/a.md")));
  auto clashing = snapshot();
  EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)),
            "corrupt vault data: two legacy notes would be stored as notes/a.md");
  EXPECT_EQ(snapshot(), clashing);
  std::filesystem::remove(dir.at("notes\\a.md"));

  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(Vault::exists(dir.path()));
}

TEST_F(Migrate, LegacyManifestDefects) {
  const std::string manifest = legacy_manifest_path(dir.path());
  const crypto::Key pass_key = legacy_pass_key();
  const auto salt = json::parse(read_file(manifest)).value()["passSalt"].get<std::string>();
  struct Row {
    std::string content;
    const char* text;
  };
  const Row rows[] = {
      {R"({"passSalt": ")" + salt + R"("})", "json error: missing field `wrappedByPass`"},
      {R"({"passSalt": ")" + salt + R"(", "passSalt": "x", "wrappedByPass": "y"})", "json error: duplicate field `passSalt`"},
      {R"({"passSalt": "!!", "wrappedByPass": "y"})", "malformed ciphertext envelope"},
      {R"({"passSalt": ")" + salt + R"(", "wrappedByPass": ")" +
           legacy_envelope(pass_key, std::string(16, 'k')) + R"("})",
       "corrupt vault data: legacy DEK length"},
      {R"({"passSalt": ")" + salt + R"(", "wrappedByPass": "ORLUMI-ENC:v3n:1,1,1:x:y"})",
       "wrong passphrase or recovery code"},
  };
  for (const auto& row : rows) {
    write_file(manifest, row.content);
    EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)), row.text) << row.content;
  }
  std::filesystem::remove(manifest);
  EXPECT_FALSE(legacy_present(dir.path()));
  EXPECT_EQ(error_of(migrate_legacy(dir.path(), kPassphrase)), "no encrypted vault at this location");
}

TEST_F(Migrate, AFolderReachedTwiceThroughLinksIsMigratedOnce) {
  std::filesystem::create_directory_symlink(dir.at("notes"), dir.at("again"));
  std::filesystem::create_directory_symlink(dir.path(), dir.at("notes/loop"));
  auto migration = migrate_legacy(dir.path(), kPassphrase);
  ASSERT_TRUE(migration) << migration.error().text();
  EXPECT_EQ(migration->migrated, 3U);
}

TEST_F(Migrate, ANoteReachedUnderTwoNamesLeavesNeitherBehind) {
  // A link to a legacy note and a second hard link to another: each file is
  // stored once, and once it is in the vault no name of it is left, neither
  // the legacy text nor the overwritten bytes.
  std::filesystem::create_symlink(dir.at("notes/a.md"), dir.at("link-to-a.md"));
  std::filesystem::create_hard_link(dir.at("top.MD"), dir.at("notes/second-name.md"));
  auto migration = migrate_legacy(dir.path(), kPassphrase);
  ASSERT_TRUE(migration) << migration.error().text();
  EXPECT_EQ(migration->migrated, 3U);
  for (const char* gone : {"notes/a.md", "link-to-a.md", "top.MD", "notes/second-name.md"}) {
    EXPECT_EQ(std::filesystem::symlink_status(dir.at(gone)).type(), std::filesystem::file_type::not_found) << gone;
  }
  EXPECT_EQ(migration->vault.list().value().size(), 3U);
}

// How the disk fails a migration part-way.
enum class DiskFailure {
  // A file system of 4 MiB filled until two large notes fit but not a third
  // (a tmpfs of the child's own, which needs root or a user namespace).
  full_file_system,
  // Any file longer than 128 KiB refused (a limit of the process).
  file_size_limit,
};

// Writes `text` into a file of /proc/self; false when it could not.
static bool write_proc(const char* name, const std::string& text) {
  const int file = ::open(name, O_WRONLY | O_CLOEXEC);
  const bool written = file >= 0 && ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (file >= 0) {
    ::close(file);
  }
  return written;
}

// Mounts a tmpfs of 4 MiB on `folder`, seen by the calling process (a child)
// alone: empty when done, else why not.
static std::string mount_private_tmpfs(const std::string& folder) {
  const auto failed = [](const std::string& what) { return what + " (" + std::strerror(errno) + ")"; };
  if (::geteuid() != 0) {
    // A mount namespace of a user namespace of its own: nothing mounted in it
    // reaches any other namespace.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return failed("no user namespace");
    }
    if (!write_proc("/proc/self/setgroups", "deny") ||
        !write_proc("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
        !write_proc("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1")) {
      return failed("no user mapping");
    }
  } else {
    if (::unshare(CLONE_NEWNS) != 0) {
      return failed("no mount namespace");
    }
    // The new namespace's mounts still pass what is mounted on them to the
    // namespace they were copied from. The mount that holds the folder, the
    // nearest mount point above it, is made private ("/" is none in a chroot).
    std::error_code error;
    std::filesystem::path above = std::filesystem::canonical(folder, error).parent_path();
    if (error) {
      return "no folder " + folder + " (" + error.message() + ")";
    }
    while (::mount(nullptr, above.c_str(), nullptr, MS_PRIVATE, nullptr) != 0) {
      if (errno != EINVAL || above == above.root_path()) {
        return failed("no private mount above " + folder);
      }
      above = above.parent_path();
    }
  }
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4m") != 0) {
    return failed("no tmpfs");
  }
  return "";
}

// A migration that runs out of disk part-way, then the same migration once the
// disk has room again, in a child process (the mount and the limit are its
// alone). Returns what the child saw, one line per step, or "unavailable: "
// and why.
struct MigrateOnFailingDisk : Migrate {
  // Three legacy notes of 256 KiB each beside the small ones of the fixture.
  static constexpr std::size_t kLargeNote = 256 * 1024;

  std::string run(DiskFailure failure) {
    const crypto::Key dek = legacy_data_key();
    return ::orlumi::testing_support::text_from_child([&] { return run_in_child(failure, dek); });
  }

  // What the child reports when the first migration fails with `error` and
  // leaves the workspace as it was, and the retry stores every note.
  static std::string failed_then_retried(const std::string& error) {
    return "first: " + error + "\n" +
           "changed: none\n"
           "retry: migrated 6, plain text left 2\n"
           "large/1.md stored whole\n"
           "large/2.md stored whole\n"
           "large/3.md stored whole\n";
  }

 private:
  crypto::Key legacy_data_key() {
    auto manifest = json::parse(read_file(legacy_manifest_path(dir.path()))).value();
    auto dek = legacy_open(legacy_pass_key(), manifest["wrappedByPass"].get<std::string>()).value();
    return crypto::take_key(dek).value();
  }

  static std::string large_note(int number) {
    std::string text = "# Large " + std::to_string(number) + "\n";
    while (text.size() < kLargeNote) {
      text += "A line of a long legacy note, kept whole through a failed migration.\n";
    }
    text.resize(kLargeNote);
    return text;
  }

  // Every folder ("/" at its end) and file below `root` with its bytes, the
  // filler aside.
  static std::map<std::string, std::string> contents(const std::string& root) {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string rel = std::filesystem::relative(entry.path(), root).string();
      if (rel == "filler.bin") {
        continue;
      }
      found[entry.is_directory() ? rel + "/" : rel] = entry.is_directory() ? "" : read_file(entry.path().string());
    }
    return found;
  }

  // "+" added, "-" removed, "~" changed, one entry each.
  static std::string changes(const std::map<std::string, std::string>& before,
                             const std::map<std::string, std::string>& after) {
    std::string text;
    for (const auto& [rel, bytes] : after) {
      const auto was = before.find(rel);
      if (was == before.end()) {
        text += " +" + rel;
      } else if (was->second != bytes) {
        text += " ~" + rel;
      }
    }
    for (const auto& [rel, bytes] : before) {
      if (!after.contains(rel)) {
        text += " -" + rel;
      }
    }
    return text.empty() ? " none" : text;
  }

  std::string run_in_child(DiskFailure failure, const crypto::Key& dek) {
    const std::string root = dir.at("disk");
    std::filesystem::create_directory(root);
    if (failure == DiskFailure::full_file_system) {
      if (const std::string why_not = mount_private_tmpfs(root); !why_not.empty()) {
        return "unavailable: " + why_not;
      }
    }
    std::filesystem::copy(std::string(ORLUMI_SOURCE_DIR) + "/vault/tests/fixtures/legacy_workspace", root,
                          std::filesystem::copy_options::recursive);
    std::map<std::string, std::string> large;
    for (int number = 1; number <= 3; ++number) {
      const std::string rel = "large/" + std::to_string(number) + ".md";
      large[rel] = large_note(number);
      write_file(root + "/" + rel, legacy_envelope(dek, large[rel]));
    }
    const auto before = contents(root);

    rlimit unlimited{};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    if (failure == DiskFailure::full_file_system) {
      struct statvfs disk {};
      ::statvfs(root.c_str(), &disk);
      const std::size_t free_bytes = static_cast<std::size_t>(disk.f_bavail) * disk.f_frsize;
      write_file(root + "/filler.bin", std::string(free_bytes - 600 * 1024, 'f'));
    } else {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limited{128 * 1024, unlimited.rlim_max};
      ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    auto first = migrate_legacy(root, kPassphrase);
    std::string report = "first: " + error_of(first) + "\n";
    report += "changed:" + changes(before, contents(root)) + "\n";

    std::filesystem::remove(root + "/filler.bin");
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    auto retry = migrate_legacy(root, kPassphrase);
    if (!retry) {
      return report + "retry: " + retry.error().text() + "\n";
    }
    report += "retry: migrated " + std::to_string(retry->migrated) + ", plain text left " +
              std::to_string(retry->plaintext_left) + "\n";
    for (const auto& [rel, text] : large) {
      auto stored = retry->vault.load(rel);
      report += rel + (stored && *stored == text ? " stored whole" : " not stored") +
                (std::filesystem::exists(root + "/" + rel) ? ", legacy file left" : "") + "\n";
    }
    return report;
  }
};

// The vault made by a migration that fails part-way is taken away again: the
// workspace is as it was, every legacy note in place, and a retry succeeds.
// Each way the disk fails is a test of its own, so that one that cannot run
// here is reported as skipped without hiding the other's outcome.
TEST_F(MigrateOnFailingDisk, AMigrationThatFillsTheFileSystemCanBeTriedAgain) {
  const std::string report = run(DiskFailure::full_file_system);
  if (report.starts_with("unavailable: ")) {
    GTEST_SKIP() << "a full file system: " << report;
  }
  EXPECT_EQ(report, failed_then_retried("io error: No space left on device (os error 28)"));
}

TEST_F(MigrateOnFailingDisk, AMigrationThatPassesTheFileSizeLimitCanBeTriedAgain) {
  EXPECT_EQ(run(DiskFailure::file_size_limit), failed_then_retried("io error: File too large (os error 27)"));
}

TEST(LegacyOpen, Envelopes) {
  const crypto::Key key = crypto::random_key();
  const auto sealed = crypto::b64_encode(crypto::seal(key, crypto::bytes_of("text"), {}).value());
  auto opened = legacy_open(key, "ORLUMI-ENC:v1:" + sealed + "\r\n");
  ASSERT_TRUE(opened);
  EXPECT_EQ(std::string(opened->begin(), opened->end()), "text");
  EXPECT_TRUE(legacy_open(key, "ORLUMI-ENC:v1: " + sealed.substr(0, 10) + " \n" + sealed.substr(10)));
  EXPECT_EQ(legacy_open(key, "ORLUMI-ENC:v1").error().text(), "wrong passphrase or recovery code");
  EXPECT_EQ(legacy_open(key, "ORLUMI-ENC:v1:AAAA").error().text(), "wrong passphrase or recovery code");
  EXPECT_EQ(legacy_open(key, "ORLUMI-ENC:v1:A-B").error().text(), "malformed ciphertext envelope");
  EXPECT_EQ(legacy_open(crypto::random_key(), "ORLUMI-ENC:v1:" + sealed).error().text(),
            "wrong passphrase or recovery code");
}

}  // namespace
}  // namespace orlumi::vault::migrate
