/*
 * Checks lookup by exact path and Brotli decompression of table entries, on small tables made by
 * AssetFixture. Corrupt streams go straight to brotli_decompress, without a table.
 */
#include "orlumi/desktop/asset_table.hpp"

#include <gtest/gtest.h>

#include "asset_fixture.hpp"

namespace orlumi::desktop {
namespace {

using testing::AssetFixture;
using Files = AssetFixture::Files;
using testing::brotli_compress;

TEST(AssetTable, FindsOnlyExactPaths) {
  const AssetFixture fixture(Files{{"/index.html", "<!doctype html>"}, {"/assets/a.js", "a"}, {"/assets/b.js", "b"}});
  ASSERT_NE(find_asset(fixture.table(), "/assets/b.js"), nullptr);
  EXPECT_EQ(find_asset(fixture.table(), "/assets/b.js")->path, "/assets/b.js");
  // These miss by letter case, by a lacking first slash, by an extra last slash, by naming just
  // the folder and by being empty.
  for (const char* absent : {"/assets/B.js", "assets/b.js", "/assets/b.js/", "/assets", ""}) {
    EXPECT_EQ(find_asset(fixture.table(), absent), nullptr) << absent;
  }
}

TEST(AssetTable, DecompressesWholeFiles) {
  std::string large;
  for (int i = 0; i < 200000; ++i) {
    // The product stays below 1.6 billion, within a 32-bit int. 251 is prime, so the bytes take
    // 251 different values, 0 to 250, before the pattern repeats.
    large.push_back(static_cast<char>((i * 7919) % 251));
  }
  const AssetFixture fixture(Files{{"/big.bin", large}, {"/empty.txt", ""}});
  EXPECT_EQ(asset_bytes(fixture.table(), "/big.bin"), large);
  // An empty file is present with no bytes, which differs from the nullopt of a missing one.
  EXPECT_EQ(asset_bytes(fixture.table(), "/empty.txt"), "");
  EXPECT_EQ(asset_bytes(fixture.table(), "/missing"), std::nullopt);
}

TEST(AssetTable, CorruptStreamsGiveNothing) {
  const std::string whole = brotli_compress("some text that compresses into a few bytes, some text");
  EXPECT_EQ(brotli_decompress(whole), "some text that compresses into a few bytes, some text");
  EXPECT_EQ(brotli_decompress(whole.substr(0, whole.size() - 2)), std::nullopt) << "cut short";
  EXPECT_EQ(brotli_decompress(whole + "trailing"), std::nullopt) << "bytes after the stream";
  EXPECT_EQ(brotli_decompress("\xff\xff\xff\xff not brotli"), std::nullopt);
}

}  // namespace
}  // namespace orlumi::desktop
