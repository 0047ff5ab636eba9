// Full-text search of the vault: every note blob is decrypted and scanned
// line by line in memory; nothing is indexed or kept.
#include "orlumi/core/unicode.hpp"
#include "orlumi/vault/vault.hpp"
#include "orlumi/workspace/notes.hpp"
#include "vault_files.hpp"

namespace orlumi::vault {

Expected<std::vector<VaultHit>, VaultError> Vault::search(std::string_view query) const {
  const std::string needle = unicode::to_lower(unicode::trim(query));
  std::vector<VaultHit> hits;
  if (needle.size() < 2) {
    return hits;
  }
  auto blobs = detail::note_blobs(m_root);
  if (!blobs) {
    return unexpected(blobs.error());
  }
  for (const auto& blob : *blobs) {
    auto note = decrypt_blob(blob.path, blob.id);
    if (!note) {
      continue;
    }
    const std::string_view text = note->content;
    VaultHit hit;
    std::uint64_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      const auto end = std::min(text.find('\n', start), text.size());
      std::string_view line = text.substr(start, end - start);
      if (end < text.size() && line.ends_with('\r')) {
        line.remove_suffix(1);
      }
      ++number;
      if (unicode::to_lower(line).find(needle) != std::string::npos) {
        if (hit.count == 0) {
          hit.line = number;
          hit.snippet = std::string(workspace::first_chars(unicode::trim(line), workspace::kExcerptChars));
        }
        ++hit.count;
      }
      start = end + 1;
    }
    if (hit.count > 0) {
      hit.title = vfs::summarize(text, note->name).title;
      hit.rel = std::move(note->name);
      hits.push_back(std::move(hit));
    }
  }
  return hits;
}

}  // namespace orlumi::vault
