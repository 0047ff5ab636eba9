/*
 * Checks the bytes of archives that store their entries uncompressed, against golden files and
 * against single fields read at fixed offsets. Input that exceeds the format's 16-bit counts and
 * lengths has to come back as an error.
 */
#include "orlumi/core/zip.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace orlumi::core::docx {

// A file that cannot be opened gives an empty string, so the comparison with the archive fails.
static std::string golden(const std::string& name) {
  std::ifstream file(std::string(ORLUMI_SOURCE_DIR) + "/core/tests/fixtures/docx/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// ZIP numbers are little-endian, so the highest byte is taken first: 2F 00 00 00 gives 47. The
// caller ensures that four bytes are there.
static std::uint32_t read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

TEST(Zip, Crc32) {
  EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(crc32("abc"), 0x352441C2u);
  EXPECT_EQ(crc32(""), 0u);
}

TEST(Zip, EmptyArchiveIsTheEndRecordAlone) {
  auto archive = zip_store({});
  ASSERT_TRUE(archive);
  // Four signature bytes and 18 zeros make the 22 bytes of an end record without a comment.
  EXPECT_EQ(*archive, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(Zip, OneEntryMatchesGolden) {
  auto archive = zip_store({{"a", "abc"}});
  ASSERT_TRUE(archive);
  // 34 bytes of local header, name and data, 47 of central directory and 22 of end record.
  ASSERT_EQ(archive->size(), 103u);
  EXPECT_EQ(*archive, golden("a_abc.zip"));
  EXPECT_EQ(read32(*archive, 14), 0x352441C2u) << "CRC in the local header";
  // The end record starts at 103 - 22 = 81; its size field is 12 bytes in and its offset field 16.
  EXPECT_EQ(read32(*archive, 103 - 22 + 12), 47u) << "central directory size";
  EXPECT_EQ(read32(*archive, 103 - 22 + 16), 34u) << "central directory offset";
}

TEST(Zip, EmptyDataAndBinaryDataMatchGolden) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i);
  }
  auto archive = zip_store({{"dir/empty", ""}, {"bytes.bin", bytes}});
  ASSERT_TRUE(archive);
  EXPECT_EQ(*archive, golden("two_entries.zip"));
  EXPECT_EQ(read32(*archive, 14), 0u) << "an empty entry has CRC 0";
}

TEST(Zip, RefusesWhatTheFormatCannotHold) {
  // One more than 65535, the largest count 16 bits can hold; 65536 would wrap to 0.
  std::vector<ZipEntry> many(65536, ZipEntry{"x", ""});
  auto too_many = zip_store(many);
  ASSERT_FALSE(too_many);
  EXPECT_EQ(too_many.error(), "the archive has more than 65535 entries, which the ZIP format cannot hold");
  auto long_name = zip_store({{std::string(65536, 'n'), ""}});
  ASSERT_FALSE(long_name);
  EXPECT_EQ(long_name.error(), "the name of the archive entry is longer than 65535 bytes");
}

}  // namespace orlumi::core::docx
