#pragma once
// A minimal ZIP writer for the DOCX export: every entry stored uncompressed, one
// central directory, fixed dates (1 January 1980, 00:00), no extra fields,
// comments, data descriptors or ZIP64 records.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/core/expected.hpp"

namespace orlumi::core::docx {

/// One file of an archive: its name (written as its bytes) and its data.
struct ZipEntry {
  std::string name;
  std::string data;
};

/// The CRC-32 of ZIP (ISO 3309 / IEEE 802.3, reflected polynomial 0xEDB88320);
/// crc32("123456789") is 0xCBF43926.
std::uint32_t crc32(std::string_view data);

/// The bytes of an archive holding the entries in order. Refuses what the classic
/// format cannot hold (more than 65,535 entries, a name longer than 65,535 bytes,
/// sizes or offsets of 4 GiB or more) instead of writing a damaged archive.
Expected<std::string> zip_store(const std::vector<ZipEntry>& entries);

}  // namespace orlumi::core::docx
