#pragma once
// The table of the interface's files stored in the executable. Each file is
// one Brotli stream keyed by its path ("/index.html", "/assets/index-X.js");
// the table is built with the program and never changes.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orlumi::desktop {

/// One embedded file: its path with a leading "/", and its Brotli-compressed bytes.
struct AssetEntry {
  std::string_view path;
  std::string_view data;
};

/// Further policy sources for the inline scripts and styles of one page.
struct PageHashes {
  std::string_view page;
  std::span<const std::string_view> hashes;
};

/// The whole table: entries sorted by path (byte order), the SHA-256 source
/// expression of every script ("'sha256-...'", in build order), and the
/// per-page hash lists.
struct AssetTable {
  std::span<const AssetEntry> entries;
  std::span<const std::string_view> script_hashes;
  std::span<const PageHashes> page_hashes;
};

/// The entry stored under exactly `path`, or null.
const AssetEntry* find_asset(const AssetTable& table, std::string_view path);

/// The decompressed bytes of the entry under `path`; nothing when the path is
/// absent or its stream does not decompress.
std::optional<std::string> asset_bytes(const AssetTable& table, std::string_view path);

/// Decompresses one whole Brotli stream; nothing when it is corrupt or cut short.
std::optional<std::string> brotli_decompress(std::string_view data);

}  // namespace orlumi::desktop
