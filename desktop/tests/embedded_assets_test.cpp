// The table built from the real interface: every script has its hash, the
// start page and the drone are there and are served as the page expects.

#include "orlumi/desktop/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "orlumi/desktop/serve_asset.hpp"

namespace orlumi::desktop {
namespace {

TEST(EmbeddedAssets, EveryScriptHasItsHash) {
  const AssetTable& table = embedded_assets();
  std::size_t scripts = 0;
  for (const AssetEntry& entry : table.entries) {
    // Scripts are told by their extension, and their number must equal the number of hashes in the
    // table.
    scripts += entry.path.ends_with(".js") || entry.path.ends_with(".mjs") ? 1U : 0U;
    EXPECT_TRUE(asset_bytes(table, entry.path).has_value()) << entry.path;
  }
  EXPECT_GE(scripts, 1U);
  EXPECT_EQ(table.script_hashes.size(), scripts);
  for (const std::string_view hash : table.script_hashes) {
    // A SHA-256 digest has 32 bytes, which base64 writes as 44 characters ending in one equals
    // sign. With 8 for the opening quote and sha256- and 1 for the closing quote, that makes 53.
    EXPECT_EQ(hash.size(), 53U) << hash;
    EXPECT_TRUE(hash.starts_with("'sha256-") && hash.ends_with("='")) << hash;
  }
}

TEST(EmbeddedAssets, ThePageLoadsItsScriptAndStyleFromTheTable) {
  const AppContext context = app_context(embedded_assets());
  const AssetResponse page = serve_asset(context, kOrigin, "orlumi://localhost/");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.header("Content-Type"), "text/html");
  EXPECT_EQ(page.body.find("<script>"), std::string::npos) << "no inline script";
  for (const char* attribute : {"src=\"", "href=\""}) {
    // Takes the first src and the first href on the page and reads up to the closing quote.
    const auto at = page.body.find(attribute);
    ASSERT_NE(at, std::string::npos) << attribute;
    const auto start = at + std::strlen(attribute);
    const std::string path = page.body.substr(start, page.body.find('"', start) - start);
    // Searched in the table directly, because serve_asset would answer a missing file with the
    // start page and hide the gap.
    EXPECT_NE(find_asset(context.assets[0], path), nullptr) << path;
  }
}

TEST(EmbeddedAssets, TheDroneIsAStereoWavInE) {
  const AssetTable& table = embedded_assets();
  const AppContext context = app_context(table);
  const AssetResponse drone = serve_asset(context, kOrigin, "orlumi://localhost/tambura/orlumi-tanpura-e.wav");
  ASSERT_EQ(drone.served, "/tambura/orlumi-tanpura-e.wav");
  EXPECT_EQ(drone.header("Content-Type"), "audio/x-wav");
  // 44 header bytes and 4015600 bytes of samples; at 4 bytes per stereo frame that is 1003900
  // frames, about 22.8 seconds.
  ASSERT_EQ(drone.body.size(), 4015644U);
  // Reads the low byte first: 0x44 then 0xAC gives 0xAC44, which is 44100. The casts to uint8_t
  // keep bytes above 0x7F from turning negative.
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(drone.body[at]) |
                                 static_cast<std::uint8_t>(drone.body[at + 1]) << 8);
  };
  EXPECT_EQ(drone.body.substr(0, 4), "RIFF");
  EXPECT_EQ(drone.body.substr(36, 4), "data");
  EXPECT_EQ(u16(20), 1U) << "PCM";
  EXPECT_EQ(u16(22), 2U) << "channels";
  EXPECT_EQ(u16(24) | u16(26) << 16, 44100U);
  EXPECT_EQ(u16(34), 16U) << "bits";
}

}  // namespace
}  // namespace orlumi::desktop
