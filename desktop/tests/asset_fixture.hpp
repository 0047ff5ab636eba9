#pragma once
// A small asset table built in the test from plain files, compressed like the
// build compresses the real one.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "orlumi/desktop/asset_table.hpp"

namespace orlumi::desktop::testing {

/// Owns the bytes and rows of a table made from (path, content) pairs.
class AssetFixture {
 public:
  /// (path, content) pairs.
  using Files = std::vector<std::pair<std::string, std::string>>;

  explicit AssetFixture(Files files, std::vector<std::string> script_hashes = {},
               std::vector<std::pair<std::string, std::vector<std::string>>> page_hashes = {});
  const AssetTable& table() const { return m_table; }

 private:
  std::deque<std::string> m_strings;
  std::vector<AssetEntry> m_entries;
  std::vector<std::string_view> m_script_hashes;
  std::deque<std::vector<std::string_view>> m_page_hash_lists;
  std::vector<PageHashes> m_page_hashes;
  AssetTable m_table;
};

/// One Brotli stream of `bytes`.
std::string brotli_compress(const std::string& bytes);

}  // namespace orlumi::desktop::testing
