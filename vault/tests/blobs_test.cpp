/*
 * Saves, loads, lists and deletes notes and assets through a vault, then looks at the sealed files
 * themselves or puts altered, moved and linked ones in their place. The Blobs fixture gives each
 * case an empty folder and a vault built from a random data key, so no passphrase or key
 * derivation takes part. The id that names a blob file is also the associated data of its seal, so
 * a sealed payload opens only under the path it was saved for. The last case feeds note text
 * straight to the title and excerpt rule and needs no vault.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "orlumi/vault/codec.hpp"
#include "orlumi/vault/vault.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using testing_support::exists;
using testing_support::lines_of;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// An open vault without a manifest: blobs need only the data key.
struct Blobs : testing::Test {
  TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and this initialiser
  // already uses the folder's path.
  Vault vault = Vault::from_dek(dir.path(), crypto::random_key());

  // Keeps the order list() returns, which the sorting case relies on. The entries are held in a
  // named local so that they outlive the loop over them.
  std::vector<std::string> rels() {
    std::vector<std::string> out;
    const auto entries = vault.list().value();
    for (const auto& entry : entries) {
      out.push_back(entry.rel);
    }
    return out;
  }
  std::vector<std::string> audit() { return lines_of(read_file(dir.at(".orlumi/vault/audit.jsonl"))); }
  // A blob file sealed under this vault's key with any payload.
  void write_raw_blob(const BlobPath& blob, const std::vector<std::uint8_t>& payload) {
    // The blob's own id goes in as associated data, so the seal itself opens and a load can fail
    // only on the payload. The magic stays outside the seal, in front of the nonce.
    auto sealed = crypto::seal(vault.dek(), payload, crypto::bytes_of(blob.id)).value();
    write_file(blob.path, std::string(kBlobMagic) + std::string(sealed.begin(), sealed.end()));
  }
};

TEST_F(Blobs, SavedNoteLivesInAFileNamedByItsIdWithTheExactLayout) {
  ASSERT_TRUE(vault.save("projects/a.md", "hello"));
  const auto blob = vault.blob_path("projects/a.md");
  EXPECT_TRUE(std::regex_match(blob.id, std::regex("[0-9a-f]{64}")));
  EXPECT_EQ(blob.path, dir.at(".orlumi/vault/") + blob.id + ".enc");
  EXPECT_EQ(vault.blob_path("projects/a.md").path, blob.path);
  // The id depends on the exact spelling of the path. Backslashes, a leading "./" and letter case
  // are not normalised, so each variant names a different blob.
  EXPECT_NE(vault.blob_path("projects\\a.md").id, blob.id);
  EXPECT_NE(vault.blob_path("./projects/a.md").id, blob.id);
  EXPECT_NE(vault.blob_path("Projects/a.md").id, blob.id);

  const std::string file = read_file(blob.path);
  // 40 is 8 bytes of magic, 12 of nonce, 16 of tag and 4 of name length; 13 is the length of
  // "projects/a.md" and 5 that of "hello".
  EXPECT_EQ(file.size(), 40U + 13U + 5U);
  EXPECT_EQ(file.substr(0, 8), "ORLMVLT1");
  auto payload = crypto::open(vault.dek(), crypto::bytes_of(file).subspan(8), crypto::bytes_of(blob.id)).value();
  // The payload is the name's length as four big-endian bytes, the name, then the text: 4 + 13 + 5
  // = 22. The count must be given, because the literal starts with NUL bytes and would otherwise
  // end at once.
  EXPECT_EQ(std::string(payload.begin(), payload.end()), std::string("\0\0\0\x0dprojects/a.mdhello", 22));
  EXPECT_EQ(rels(), std::vector<std::string>{"projects/a.md"});
  EXPECT_EQ(vault.load("projects/a.md").value(), "hello");
}

TEST_F(Blobs, SavingAgainReplacesAndEmptyTextRoundTrips) {
  ASSERT_TRUE(vault.save("a.md", "one"));
  ASSERT_TRUE(vault.save("a.md", ""));
  EXPECT_EQ(rels(), std::vector<std::string>{"a.md"});
  EXPECT_EQ(vault.load("a.md").value(), "");
  // The 4 is the name "a.md"; the text adds nothing. The name is still in the payload, so an
  // emptied note is listed like any other.
  EXPECT_EQ(read_file(vault.blob_path("a.md").path).size(), 40U + 4U);
}

TEST_F(Blobs, AuditsEachSuccessfulActionWithTheBlobId) {
  ASSERT_TRUE(vault.save("a.md", "x"));
  ASSERT_TRUE(vault.load("a.md"));
  // A failed load leaves no audit line, and neither do list and search below, so the eight calls
  // make five lines. Deleting a note that was never saved succeeds and is logged.
  ASSERT_FALSE(vault.load("missing.md"));
  ASSERT_TRUE(vault.delete_note("never-saved.md"));
  ASSERT_TRUE(vault.save_asset("img.png", "png"));
  ASSERT_TRUE(vault.load_asset("img.png"));
  ASSERT_TRUE(vault.list());
  ASSERT_TRUE(vault.search("xx"));
  const auto lines = audit();
  ASSERT_EQ(lines.size(), 5U);
  const std::string note = vault.blob_path("a.md").id;
  const std::string asset = vault.asset_blob_path("img.png").id;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"save", note}, {"open", note}, {"shred", vault.blob_path("never-saved.md").id},
      {"save-asset", asset}, {"open-asset", asset}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The match runs up to the closing brace, so action and token must be the last two fields in
    // that order. Whatever comes before them on the line is left open.
    EXPECT_NE(lines[i].find(",\"action\":\"" + expected[i].first + "\",\"token\":\"" + expected[i].second + "\"}"),
              std::string::npos)
        << lines[i];
  }
}

TEST_F(Blobs, TamperedBlobsGiveTheirErrorsAndAreLeftOutOfTheListing) {
  ASSERT_TRUE(vault.save("kept.md", "kept"));
  ASSERT_TRUE(vault.save("moved.md", "moved"));
  const auto moved = vault.blob_path("moved.md");
  const auto target = vault.blob_path("target.md");
  // The file's bytes stay intact; only its name changes. Loading target.md authenticates with that
  // path's id, while the seal was made with the id of moved.md, so it fails as a wrong key would.
  std::filesystem::rename(moved.path, target.path);
  EXPECT_EQ(vault.load("target.md").error().text(), "decryption failed (wrong key or corrupt data)");

  struct Row {
    const char* rel;
    std::string file;
    const char* text;
  };
  // The lengths sit on the borders between errors. Seven bytes cannot hold the magic; 19 leave 11
  // after it, one short of a 12-byte nonce; 20 leave a whole nonce but no tag, which counts as a
  // failed decryption rather than a malformed envelope.
  const Row rows[] = {
      {"no-magic.md", "NOTMAGIC" + std::string(40, 'x'), "corrupt vault data: bad magic"},
      {"seven.md", "ORLMVLT", "corrupt vault data: bad magic"},
      {"nineteen.md", "ORLMVLT1" + std::string(11, 'x'), "malformed ciphertext envelope"},
      {"twenty.md", "ORLMVLT1" + std::string(12, 'x'), "decryption failed (wrong key or corrupt data)"},
      {"empty.md", "", "corrupt vault data: bad magic"},
  };
  for (const auto& row : rows) {
    write_file(vault.blob_path(row.rel).path, row.file);
    EXPECT_EQ(vault.load(row.rel).error().text(), row.text) << row.rel;
  }
  // Three bytes cannot hold the four-byte name length. The next payload has a whole prefix, but it
  // claims 9 bytes of name where only 2 follow.
  write_raw_blob(vault.blob_path("short.md"), {0, 0, 1});
  EXPECT_EQ(vault.load("short.md").error().text(), "corrupt vault data: short payload");
  write_raw_blob(vault.blob_path("long-name.md"), {0, 0, 0, 9, 'a', 'b'});
  EXPECT_EQ(vault.load("long-name.md").error().text(), "corrupt vault data: bad rel length");

  // The bad files are still in the store at this point. One unreadable blob must cost only its own
  // entry, not the whole listing.
  EXPECT_EQ(rels(), std::vector<std::string>{"kept.md"});
  EXPECT_EQ(vault.load("missing.md").error().text(), "note not found in vault");
}

TEST_F(Blobs, ANoteBlobMovedAmongTheAssetsDoesNotOpenAsAnAsset) {
  ASSERT_TRUE(vault.save("img.png", "note"));
  const auto asset = vault.asset_blob_path("img.png");
  // Notes and assets derive different ids from the same path, which is why the copied bytes fail
  // to authenticate below.
  EXPECT_NE(asset.id, vault.blob_path("img.png").id);
  write_file(asset.path, read_file(vault.blob_path("img.png").path));
  EXPECT_EQ(vault.load_asset("img.png").error().text(), "decryption failed (wrong key or corrupt data)");
  EXPECT_EQ(vault.load_asset("absent.png").error().text(), "note not found in vault");
}

TEST_F(Blobs, AssetsKeepTheirBytesAndAreNeverListed) {
  // The explicit length of 7 keeps the NUL and the two bytes after it.
  const std::string bytes("\x89PNG\0\xff\xfe", 7);
  EXPECT_FALSE(vault.has_asset("a/assets/x.png"));
  ASSERT_TRUE(vault.save_asset("a/assets/x.png", bytes));
  EXPECT_TRUE(vault.has_asset("a/assets/x.png"));
  EXPECT_EQ(vault.load_asset("a/assets/x.png").value(), bytes);
  EXPECT_TRUE(vault.list()->empty());
  EXPECT_TRUE(exists(dir.at(".orlumi/vault/assets/") + vault.asset_blob_path("a/assets/x.png").id + ".enc"));
}

TEST_F(Blobs, DeletingOverwritesTwiceThenRemoves) {
  ASSERT_TRUE(vault.save("a.md", "secret text"));
  const auto blob = vault.blob_path("a.md");
  const auto size = read_file(blob.path).size();
  // A second name for the same file shows what the deletion left in it.
  ASSERT_EQ(::link(blob.path.c_str(), (dir.at("witness")).c_str()), 0);
  ASSERT_TRUE(vault.delete_note("a.md"));
  EXPECT_FALSE(exists(blob.path));
  const std::string left = read_file(dir.at("witness"));
  // An unchanged size shows that the old bytes were overwritten in place, not truncated away or
  // written to a new file.
  ASSERT_EQ(left.size(), size);
  for (std::size_t i = 0; i < left.size(); ++i) {
    // Only the final pass can be seen here. Its byte i is (i * 167 + 1) mod 256, so it starts 1,
    // 168, 79.
    ASSERT_EQ(static_cast<unsigned char>(left[i]), static_cast<unsigned char>((i * 167 + 1) % 256)) << i;
  }
  EXPECT_EQ(vault.load("a.md").error().text(), "note not found in vault");
}

TEST_F(Blobs, DeletingABlobThatIsALinkLeavesTheLinkTargetAlone) {
  write_file(dir.at("precious.txt"), "do not touch");
  const auto blob = vault.blob_path("linked.md");
  // Nothing has been saved yet, so the store folder that will hold the link does not exist.
  std::filesystem::create_directories(Vault::store_dir(dir.path()));
  std::filesystem::create_symlink(dir.at("precious.txt"), blob.path);
  ASSERT_TRUE(vault.delete_note("linked.md"));
  EXPECT_FALSE(exists(blob.path));
  EXPECT_EQ(read_file(dir.at("precious.txt")), "do not touch");
}

TEST_F(Blobs, ListingSkipsWhatIsNoNoteBlob) {
  EXPECT_TRUE(vault.list()->empty());  // no store folder at all
  ASSERT_TRUE(vault.save("note.md", "x"));
  const std::string store = Vault::store_dir(dir.path());
  const std::string id = vault.blob_path("note.md").id;
  // Both copies hold a blob that would open, so only their names can keep them out: the extension
  // must be exactly ".enc". The folder, the file with nothing before ".enc" and the asset in its
  // subfolder are passed over too.
  write_file(store + "/" + id + ".txt", read_file(store + "/" + id + ".enc"));
  write_file(store + "/" + id + ".ENC", read_file(store + "/" + id + ".enc"));
  std::filesystem::create_directories(store + "/folder.enc");
  write_file(store + "/.enc", "x");
  ASSERT_TRUE(vault.save_asset("a.png", "x"));
  EXPECT_EQ(rels(), std::vector<std::string>{"note.md"});
}

TEST_F(Blobs, ListingSortsByLowerCasedPathKeepingTheFoldersOrderForTies) {
  for (const char* rel : {"b.md", "A.md", "a.md", "Ä.md", "c/d.md"}) {
    ASSERT_TRUE(vault.save(rel, std::string("# ") + rel));
  }
  const auto listed = rels();
  ASSERT_EQ(listed.size(), 5U);
  EXPECT_EQ(listed[2], "b.md");
  EXPECT_EQ(listed[3], "c/d.md");
  EXPECT_EQ(listed[4], "Ä.md");
  // Both names lower-case to "a.md", so their order is whatever the folder yields and either is
  // accepted. "Ä.md" comes last because its first UTF-8 byte is above every ASCII letter.
  EXPECT_TRUE((listed[0] == "A.md" && listed[1] == "a.md") || (listed[0] == "a.md" && listed[1] == "A.md"));
}

TEST_F(Blobs, ListingCarriesTitleExcerptMetadataAndTime) {
  ASSERT_TRUE(vault.save("n/first.md",
                         "---\ntags: [x, y]\nstatus: done\npinned: yes\n---\n# Heading text\n\nA *bold* paragraph.\n"));
  const auto entries = vault.list().value();
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0].title, "Heading text");
  EXPECT_EQ(entries[0].excerpt, "A bold paragraph.");
  EXPECT_EQ(entries[0].tags, (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(entries[0].status, "done");
  EXPECT_TRUE(entries[0].pinned);
  // Read as Unix seconds, 1.6e9 falls in September 2020, so a zero or unset time fails.
  EXPECT_GT(entries[0].modified, 1.6e9);
}

// A level-one heading gives the title even when a paragraph precedes it. Otherwise the file name
// does, cut after the last slash or backslash and before its last dot, so "note.name.md" gives
// "note.name" and ".hidden" gives nothing. Front matter that is never closed swallows the rest of
// the text, leaving no heading or excerpt. The excerpt is cut to 160 characters after the emphasis
// marks are dropped, as the row with 170 z's shows.
TEST(Summarize, TitleAndExcerptRule) {
  struct Row {
    std::string text;
    const char* rel;
    const char* title;
    std::string excerpt;
  };
  const Row rows[] = {
      {"---\nkey: v\n---\n# Heading\nSome *emphasised* words\n", "x.md", "Heading", "Some emphasised words"},
      {"A paragraph first\n# Later heading\n", "x.md", "Later heading", "A paragraph first"},
      {"## Second level\nparagraph\n", "dir/sub\\note.name.md", "note.name", "paragraph"},
      {"- [ ] buy milk\n", "a/b.md", "b", "[ ] buy milk"},
      {"> quoted words\n", "q.md", "q", "quoted words"},
      {"---\nnever: closed\n# Not a title\n", "folder/open.md", "open", ""},
      {"text\n", "noext", "noext", "text"},
      {"text\n", ".hidden", "", "text"},
      {std::string(300, 'w'), "long.md", "long", std::string(160, 'w')},
      {"*_`" + std::string(170, 'z'), "f.md", "f", std::string(160, 'z')},
  };
  for (const auto& row : rows) {
    const auto summary = vfs::summarize(row.text, row.rel);
    EXPECT_EQ(summary.title, row.title) << row.text;
    EXPECT_EQ(summary.excerpt, row.excerpt) << row.text;
  }
}

}  // namespace
}  // namespace orlumi::vault
