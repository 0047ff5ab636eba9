// Full-text search of the vault: every note blob is decrypted and scanned
// line by line in memory, by the same matching as the search of plain notes;
// nothing is indexed or kept.
#include "orlumi/vault/vault.hpp"
#include "orlumi/workspace/search.hpp"
#include "vault_files.hpp"

namespace orlumi::vault {

Expected<std::vector<VaultHit>, VaultError> Vault::search(std::string_view query) const {
  std::vector<VaultHit> hits;
  const auto needle = workspace::normalize_query(query);
  if (!needle) {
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
    const auto matches = workspace::match_lines(note->content, *needle);
    if (matches.count == 0) {
      continue;
    }
    std::string title = vfs::summarize(note->content, note->name).title;
    hits.push_back({std::move(note->name), std::move(title), workspace::preview_of(matches.first_text),
                    matches.first_line, matches.count});
  }
  return hits;
}

}  // namespace orlumi::vault
