/*
 * Builds a ZIP archive in memory, with each entry stored uncompressed. A first pass checks the
 * entries against the widths of the format's fields before anything is written. The second writes
 * header, name and data for each entry and collects the matching directory records on the side,
 * because the directory and the end record come after all the data. Dates are constant, so the
 * same entries in the same order give the same bytes.
 */
#include "orlumi/core/zip.hpp"

#include <limits>

namespace orlumi::core::docx {

namespace {

constexpr std::uint16_t kVersion = 20;
// Packed as years since 1980 << 9 | month << 5 | day, so 0 | 32 | 1 is 33. Month and day count
// from 1.
constexpr std::uint16_t kDosDate = 33;  // 1980-01-01
constexpr std::uint16_t kDosTime = 0;   // 00:00:00

// Low byte first, as ZIP wants it: 0x0403 is written as 03 04.
void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    out += static_cast<char>((value >> shift) & 0xFF);
  }
}

}  // namespace

std::uint32_t crc32(std::string_view data) {
  // Bit by bit: the archive parts are small and a table buys nothing here.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : data) {
    // Without the cast a negative char would spread its sign over the upper bits.
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) {
      // The subtraction gives all ones when the low bit is set and zero otherwise, which applies
      // the polynomial without a branch.
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
  }
  return ~crc;
}

Expected<std::string> zip_store(const std::vector<ZipEntry>& entries) {
  constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();
  constexpr std::uint64_t kMax16 = std::numeric_limits<std::uint16_t>::max();
  if (entries.size() > kMax16) {
    return unexpected("the archive has more than 65535 entries, which the ZIP format cannot hold");
  }
  // Size of the end record; the sum is kept in 64 bits so that it can pass the 32-bit limit and be
  // caught.
  std::uint64_t total = 22;
  for (const ZipEntry& entry : entries) {
    if (entry.name.size() > kMax16) {
      return unexpected("the name of the archive entry is longer than 65535 bytes");
    }
    if (entry.data.size() >= kMax32) {
      return unexpected("the archive entry \"" + entry.name + "\" is 4 GiB or larger, which the ZIP format cannot hold");
    }
    // 30 bytes of local header and 46 of directory record, with the name written in both.
    total += 30 + 46 + 2 * entry.name.size() + entry.data.size();
  }
  // Without the end record this is where the directory ends, so its offset and size both fit in 32
  // bits, as do the casts below.
  if (total - 22 >= kMax32) {
    return unexpected("the archive would be 4 GiB or larger, which the ZIP format cannot hold");
  }

  std::string out;
  std::string directory;
  out.reserve(static_cast<std::size_t>(total));
  for (const ZipEntry& entry : entries) {
    const std::uint32_t crc = crc32(entry.data);
    const auto size = static_cast<std::uint32_t>(entry.data.size());
    const auto name_length = static_cast<std::uint16_t>(entry.name.size());
    // Taken before the header is written, because the directory record must point at the header's
    // first byte.
    const auto offset = static_cast<std::uint32_t>(out.size());

    put32(out, 0x04034B50u);
    put16(out, kVersion);
    put16(out, 0);  // flags: no language-encoding bit
    put16(out, 0);  // stored
    put16(out, kDosTime);
    put16(out, kDosDate);
    put32(out, crc);
    put32(out, size);
    put32(out, size);
    put16(out, name_length);
    put16(out, 0);  // extra field
    out += entry.name;
    out += entry.data;

    put32(directory, 0x02014B50u);
    put16(directory, kVersion);  // made by
    put16(directory, kVersion);  // needed
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, kDosTime);
    put16(directory, kDosDate);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    put16(directory, name_length);
    put16(directory, 0);  // extra field
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk number
    put16(directory, 0);  // internal attributes
    put32(directory, 0);  // external attributes
    put32(directory, offset);
    directory += entry.name;
  }
  // Must be read before the directory is appended: it is where the directory starts.
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  const auto directory_size = static_cast<std::uint32_t>(directory.size());
  const auto count = static_cast<std::uint16_t>(entries.size());
  out += directory;
  put32(out, 0x06054B50u);
  put16(out, 0);
  put16(out, 0);
  // Entries on this disk, then entries in all; they are equal because the archive has one disk.
  put16(out, count);
  put16(out, count);
  put32(out, directory_size);
  put32(out, directory_offset);
  put16(out, 0);
  return out;
}

}  // namespace orlumi::core::docx
