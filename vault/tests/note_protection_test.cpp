/*
 * Runs the password commands for notes against real files in a temporary folder and checks both
 * the answers and the bytes left on disk. Protecting or unlocking a note puts its key into the
 * shared state under the path, saving needs that key, and locking or removing protection takes it
 * out again. The later tests cover the write underneath, which prepares the new content in a
 * sibling file, puts it in the note's place and overwrites the old file's bytes. Failures are
 * compared by their exact text.
 */
#include "orlumi/vault/note_protection.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using testing_support::exists;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

struct NoteProtection : testing::Test {
  TempDir dir;
  ProtectedState state;
  // Built from dir, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  std::string note = dir.at("note.md");

  // Counts the keys held. It uses the lock's result unchecked, so it must not be called once the
  // lock is poisoned.
  std::size_t cached() { return (*state.keys.lock())->size(); }
  std::string error_of(const Expected<void, NoteError>& result) { return result ? "ok" : result.error().text(); }
  std::string error_of(const Expected<void>& result) { return result ? "ok" : result.error(); }
};

TEST_F(NoteProtection, IsProtectedLooksOnlyAtTheFirstBytes) {
  EXPECT_FALSE(note_is_protected(dir.at("missing.md")));
  write_file(note, "");
  EXPECT_FALSE(note_is_protected(note));
  write_file(note, "# plain");
  EXPECT_FALSE(note_is_protected(note));
  // The prefix is in the file but starts at byte 64, so a search through the content would wrongly
  // find it.
  write_file(note, std::string(64, ' ') + "ORLUMI-ENC:v3n:");
  EXPECT_FALSE(note_is_protected(note));
  // The prefix alone decides; whether the rest can be opened is not looked at here.
  write_file(note, "ORLUMI-ENC:v3n:damaged");
  EXPECT_TRUE(note_is_protected(note));
  EXPECT_FALSE(note_is_protected(dir.path()));
}

TEST_F(NoteProtection, ProtectSaveLockUnlockRemove) {
  write_file(note, "# Secret\nplain text\n");
  ASSERT_EQ(error_of(note_protect(state, note, "pw")), "ok");
  const std::string envelope = read_file(note);
  EXPECT_TRUE(envelope.starts_with("ORLUMI-ENC:v3n:19456,2,1:"));
  EXPECT_FALSE(exists(dir.at("note.orlumi.tmp")));
  // A second protection is refused instead of sealing the envelope inside another one.
  EXPECT_EQ(error_of(note_protect(state, note, "pw")), "note is already password-protected");

  // Right after protection the note is open for saving.
  ASSERT_EQ(error_of(note_save(state, note, "changed")), "ok");
  const std::string saved = read_file(note);
  // Cutting at the last colon drops only the sealed text, the one piece a save may change.
  EXPECT_EQ(saved.substr(0, saved.rfind(':')), envelope.substr(0, envelope.rfind(':')));  // same salt and costs
  note_lock(state, note);
  EXPECT_EQ(cached(), 0U);
  // Saving takes no password, so without a held key it has to fail and leave the file as it was.
  EXPECT_EQ(error_of(note_save(state, note, "lost")), "note is not unlocked");
  EXPECT_EQ(read_file(note), saved);

  EXPECT_EQ(note_unlock(state, note, "wrong").error().text(), "wrong password");
  EXPECT_EQ(note_unlock(state, note, "pw").value(), "changed");
  // Unlocking twice replaces the entry for the path, so the count below stays at one.
  EXPECT_EQ(note_unlock(state, note, "pw").value(), "changed");
  EXPECT_EQ(cached(), 1U);

  // The key is held at this point, yet the password is still checked: an open note does not stand
  // in for it.
  EXPECT_EQ(error_of(note_remove_protection(state, note, "wrong")), "wrong password");
  ASSERT_EQ(error_of(note_remove_protection(state, note, "pw")), "ok");
  EXPECT_EQ(read_file(note), "changed");
  EXPECT_EQ(cached(), 0U);
  // The key went with the protection, so a late save cannot put an envelope over the plain note.
  EXPECT_EQ(error_of(note_save(state, note, "x")), "note is not unlocked");
}

TEST_F(NoteProtection, TextsOfReadingAndEnvelopeFailures) {
  write_file(note, "# plain");
  EXPECT_EQ(note_unlock(state, note, "pw").error().text(), "malformed ciphertext envelope");
  EXPECT_EQ(error_of(note_remove_protection(state, note, "pw")), "malformed ciphertext envelope");
  // The pieces are well formed, so reading gets as far as the costs, where a memory cost of 7 is
  // below Argon2's minimum of 8.
  write_file(note, "ORLUMI-ENC:v3n:7,1,1:AAAAAAAAAAAAAAAAAAAAAA==:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_EQ(note_unlock(state, note, "pw").error().text(), "key derivation failed");
  write_file(note, "\xff\xfe");
  EXPECT_EQ(note_unlock(state, note, "pw").error().text(), "stream did not contain valid UTF-8");
  EXPECT_EQ(error_of(note_protect(state, note, "pw")), "stream did not contain valid UTF-8");
  EXPECT_EQ(note_unlock(state, dir.at("missing.md"), "pw").error().text(), "No such file or directory (os error 2)");
  EXPECT_EQ(cached(), 0U);
}

TEST_F(NoteProtection, OtherEncryptedFormsAreProtectedAsTheyStand) {
  write_file(note, "ORLUMI-ENC:v1:legacy");
  // Only the v3n prefix counts as protected, so this text is sealed like any plain note and comes
  // back unchanged. The empty password is accepted too.
  ASSERT_EQ(error_of(note_protect(state, note, "")), "ok");
  note_lock(state, note);
  EXPECT_EQ(note_unlock(state, note, "").value(), "ORLUMI-ENC:v1:legacy");
}

TEST_F(NoteProtection, PathsAreKeysExactlyAsSent) {
  write_file(note, "x");
  ASSERT_EQ(error_of(note_protect(state, note, "pw")), "ok");
  const std::string other_spelling = dir.path() + "/./note.md";
  ASSERT_TRUE(note_unlock(state, other_spelling, "pw"));
  // Both spellings lead to one file but hold separate keys, so locking one leaves the other open
  // for saving.
  EXPECT_EQ(cached(), 2U);
  note_lock(state, note);
  EXPECT_EQ(error_of(note_save(state, other_spelling, "y")), "ok");
  // Locking a path that holds no key must simply do nothing.
  note_lock(state, dir.at("never-unlocked.md"));
}

TEST_F(NoteProtection, APoisonedLockIsReportedAndLockChangesNothing) {
  write_file(note, "x");
  ASSERT_EQ(error_of(note_protect(state, note, "pw")), "ok");
  state.keys.poison();
  EXPECT_EQ(error_of(note_save(state, note, "y")), "protected-notes lock poisoned");
  EXPECT_EQ(note_unlock(state, note, "pw").error().text(), "protected-notes lock poisoned");
  note_lock(state, note);
  write_file(dir.at("b.md"), "b");
  // The file is rewritten before the key is stored, so an error here does not mean that the note
  // is unchanged.
  EXPECT_EQ(error_of(note_protect(state, dir.at("b.md"), "pw")), "protected-notes lock poisoned");
  EXPECT_TRUE(note_is_protected(dir.at("b.md")));  // the file stays protected
  EXPECT_EQ(error_of(note_remove_protection(state, dir.at("b.md"), "pw")), "protected-notes lock poisoned");
  EXPECT_EQ(read_file(dir.at("b.md")), "b");  // already written back
}

TEST_F(NoteProtection, EncryptAtRestReplacesAndOverwritesTheOldContent) {
  EXPECT_EQ(error_of(encrypt_at_rest(dir.at("new.md"), "fresh")), "ok");
  EXPECT_EQ(read_file(dir.at("new.md")), "fresh");

  write_file(note, "old plain content");
  // A hard link is a second name for the same file. Once the note's name leads to the new file,
  // this one still reaches the old bytes.
  ASSERT_EQ(::link(note.c_str(), (dir.at("witness")).c_str()), 0);  // shows what became of the old file
  EXPECT_EQ(error_of(encrypt_at_rest(note, "ORLUMI-ENC:v3n:sealed")), "ok");
  EXPECT_EQ(read_file(note), "ORLUMI-ENC:v3n:sealed");
  const std::string old = read_file(dir.at("witness"));
  ASSERT_EQ(old.size(), 17U);
  for (std::size_t i = 0; i < old.size(); ++i) {
    // The expected pattern depends on the position: bytes 0, 1 and 2 become 1, 168 and 79 (335 -
    // 256).
    EXPECT_EQ(static_cast<unsigned char>(old[i]), (i * 167 + 1) % 256) << i;
  }
  EXPECT_FALSE(exists(dir.at("note.orlumi.tmp")));

  EXPECT_EQ(error_of(encrypt_at_rest(dir.at("missing/folder/x.md"), "x")), "No such file or directory (os error 2)");
  EXPECT_FALSE(exists(dir.at("missing")));
}

TEST_F(NoteProtection, EncryptAtRestKeepsTheOldContentWhenTheNewCannotBeWritten) {
  write_file(note, "old plain content");
  // The sibling's name is taken by a folder, so the new content cannot be written.
  std::filesystem::create_directories(dir.at("note.orlumi.tmp"));
  EXPECT_NE(error_of(encrypt_at_rest(note, "new")), "ok");
  EXPECT_EQ(read_file(note), "old plain content");
}

TEST_F(NoteProtection, EncryptAtRestNeverOverwritesTheContentItJustWrote) {
  // A NUL byte cuts the path short: the sibling and the target then name the
  // same file, and the write lands in the old file itself. Whether the write
  // is refused or done, the note must hold the old or the new text, never
  // the overwrite pattern.
  write_file(note, "old plain content");
  // The NUL is added as a counted string, because a literal holding it would end there and lose
  // the rest.
  const std::string cut_short = note + std::string(1, '\0') + "/x";
  const bool written = encrypt_at_rest(cut_short, "ORLUMI-ENC:v3n:sealed").has_value();
  EXPECT_EQ(read_file(note), written ? "ORLUMI-ENC:v3n:sealed" : "old plain content");
}

TEST_F(NoteProtection, EncryptAtRestNeverOverwritesThroughALink) {
  write_file(dir.at("target.md"), "the link's target");
  std::filesystem::create_symlink(dir.at("target.md"), note);
  ASSERT_EQ(::link((dir.at("target.md")).c_str(), (dir.at("witness")).c_str()), 0);
  EXPECT_EQ(error_of(encrypt_at_rest(note, "new")), "ok");
  // The link itself gives way to a regular file; the witness shows that neither the new text nor
  // the overwrite pattern followed it.
  EXPECT_EQ(read_file(note), "new");
  EXPECT_EQ(read_file(dir.at("witness")), "the link's target");
}

}  // namespace
}  // namespace orlumi::vault
