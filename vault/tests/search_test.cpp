/*
 * Checks what the vault's search finds and how a hit describes a note. The fixture opens a vault
 * from a random key in an empty temporary folder, so no passphrase or manifest is needed. Notes go
 * in through save; search then trims the query, ignores case and matches line by line.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "orlumi/vault/vault.hpp"
#include "test_support.hpp"

namespace orlumi::vault {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

struct Search : testing::Test {
  TempDir dir;
  // Must follow dir: members are built in declaration order and this one needs its path.
  Vault vault = Vault::from_dek(dir.path(), crypto::random_key());
};

TEST_F(Search, QueriesShorterThanTwoBytesFindNothing) {
  EXPECT_TRUE(vault.search("aa")->empty());  // no store folder yet
  ASSERT_TRUE(vault.save("a.md", "a aa"));
  EXPECT_TRUE(vault.search("  a  ")->empty());
  EXPECT_TRUE(vault.search("")->empty());
  EXPECT_EQ(vault.search("aa")->size(), 1U);
}

TEST_F(Search, FindsLinesInAnyCaseAndReportsTheFirst) {
  ASSERT_TRUE(vault.save("n.md",
                         "---\ntitle: x\n---\n# The Title\nnothing\nZebra Stripes\nx\ny\nzebra and ZEBRA\n" +
                             std::string(3, '\n')));
  ASSERT_TRUE(vault.save("other.md", "no match here\r\nnor here"));
  auto hits = vault.search(" zEbRa ");
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 1U);
  const auto& hit = (*hits)[0];
  EXPECT_EQ(hit.rel, "n.md");
  EXPECT_EQ(hit.title, "The Title");
  EXPECT_EQ(hit.snippet, "Zebra Stripes");
  EXPECT_EQ(hit.line, 6U);
  EXPECT_EQ(hit.count, 2U);
  EXPECT_TRUE(vault.search("stripes\nx")->empty());
  ASSERT_EQ(vault.search("title: x")->size(), 1U);  // front matter is searched too
  ASSERT_EQ(vault.search("here")->size(), 1U);
  EXPECT_EQ((*vault.search("here"))[0].count, 2U);
}

TEST_F(Search, MultiByteLettersAndLongLines) {
  ASSERT_TRUE(vault.save("u.md", "   " + std::string(200, 'k') + "ÄÖ  \n"));
  EXPECT_EQ(vault.search("ä")->size(), 1U);  // one letter, two bytes: long enough
  const auto hits = vault.search("kkk").value();
  ASSERT_EQ(hits.size(), 1U);
  // Leading spaces go first, then the 200 letters are cut to 160.
  EXPECT_EQ(hits[0].snippet, std::string(160, 'k'));
}

TEST_F(Search, SkipsBrokenBlobsAndAssetsAndReturnsEveryHit) {
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(vault.save("n" + std::to_string(i) + ".md", "common word"));
  }
  write_file(vault.blob_path("broken.md").path, "ORLMVLT1 garbage that does not authenticate");
  ASSERT_TRUE(vault.save_asset("common.png", "common word"));
  // Neither the unreadable blob nor the asset, whose content would match, adds a 31st hit.
  EXPECT_EQ(vault.search("common")->size(), 30U);
}

}  // namespace
}  // namespace orlumi::vault
