/*
 * Builds a small in-memory asset table from plain strings, compressing file contents with Brotli.
 * The constructor stores the strings first and then makes rows from the stored copies, so the
 * fixture must outlive whatever uses its table.
 */
#include "asset_fixture.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace orlumi::desktop::testing {

std::string brotli_compress(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  // Goes in as the room in out and comes back as the length written, to which out is then cut.
  std::size_t size = out.size();
  if (BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                            reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                            reinterpret_cast<std::uint8_t*>(out.data())) == BROTLI_FALSE) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

AssetFixture::AssetFixture(Files files,
                           std::vector<std::string> script_hashes,
                           std::vector<std::pair<std::string, std::vector<std::string>>> page_hashes) {
  std::sort(files.begin(), files.end());
  for (auto& [path, content] : files) {
    // A deque leaves its strings in place as it grows at the end, so views of earlier ones stay
    // good; a growing vector would move them.
    const std::string& stored_path = m_strings.emplace_back(path);
    const std::string& stored_data = m_strings.emplace_back(brotli_compress(content));
    m_entries.push_back({stored_path, stored_data});
  }
  for (auto& hash : script_hashes) {
    m_script_hashes.push_back(m_strings.emplace_back(std::move(hash)));
  }
  for (auto& [page, hashes] : page_hashes) {
    auto& list = m_page_hash_lists.emplace_back();
    for (auto& hash : hashes) {
      list.push_back(m_strings.emplace_back(std::move(hash)));
    }
    m_page_hashes.push_back({m_strings.emplace_back(page), list});
  }
  m_table = AssetTable{m_entries, m_script_hashes, m_page_hashes};
}

}  // namespace orlumi::desktop::testing
