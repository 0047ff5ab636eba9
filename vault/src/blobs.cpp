// Note and asset blobs: "ORLMVLT1", then the payload (name length, name,
// content) sealed under the data key with the blob id as authenticated data.
// The file name is the blob id, a keyed hash of the note's path, so nothing
// on disk reveals a path.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "orlumi/core/files.hpp"
#include "orlumi/core/meta.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/core/shred.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/vault/codec.hpp"
#include "orlumi/vault/vault.hpp"
#include "vault_files.hpp"

namespace orlumi::vault {

namespace {

// Goes into the hash before an asset's name, so asset "a.png" and note "a.png" get different ids
// under the same name key.
constexpr std::string_view kAssetPrefix = "asset:";
constexpr std::size_t kMagicLength = 8;
constexpr std::size_t kHeaderLength = kMagicLength + crypto::kNonceLength;

std::string blob_file_name(const std::string& id) { return id + ".enc"; }

std::string assets_dir(std::string_view root) { return files::join_path(Vault::store_dir(root), "assets"); }

// Whole seconds plus the nanosecond part: 12 s and 500000000 ns give 12.5. A failed stat or a time
// before the epoch gives 0.
double modified_seconds(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || status.st_mtim.tv_sec < 0) {
    return 0.0;
  }
  return static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
}

}  // namespace

// The id depends only on the name key and the bytes of `rel`, so saving and loading reach the same
// file without an index. Nothing is normalised: "a/b.md" and "a\b.md" are two notes.
BlobPath Vault::blob_path(std::string_view rel) const {
  std::string id = crypto::hex_encode(crypto::hmac_sha256(m_name_key.bytes(), crypto::bytes_of(rel)));
  std::string path = files::join_path(store_dir(m_root), blob_file_name(id));
  return {std::move(id), std::move(path)};
}

BlobPath Vault::asset_blob_path(std::string_view name) const {
  const std::string hashed = std::string(kAssetPrefix) + std::string(name);
  std::string id = crypto::hex_encode(crypto::hmac_sha256(m_name_key.bytes(), crypto::bytes_of(hashed)));
  std::string path = files::join_path(assets_dir(m_root), blob_file_name(id));
  return {std::move(id), std::move(path)};
}

Expected<void, VaultError> Vault::write_blob(const BlobPath& blob, std::string_view name, std::string_view content,
                                             std::string_view action) const {
  // The cast loses nothing because `save` and `save_asset` refuse longer names first.
  const auto length = static_cast<std::uint32_t>(name.size());
  std::string payload;
  // Reserving the full size keeps the appends from reallocating, which would leave plaintext
  // copies that the wipe below does not reach.
  payload.reserve(4 + name.size() + content.size());
  // The length is stored high byte first: 300 becomes 0, 0, 1, 44, which `open_blob` reads back as
  // 1 * 256 + 44.
  payload += static_cast<char>((length >> 24) & 0xFF);
  payload += static_cast<char>((length >> 16) & 0xFF);
  payload += static_cast<char>((length >> 8) & 0xFF);
  payload += static_cast<char>(length & 0xFF);
  payload += name;
  payload += content;
  // Binding the id means a blob file moved to another id's name no longer opens.
  auto sealed = crypto::seal(m_dek, crypto::bytes_of(payload), crypto::bytes_of(blob.id));
  // Wiped before the result is checked, so the plaintext is also cleared when sealing fails.
  crypto::wipe(payload);
  if (!sealed) {
    return unexpected(VaultError::from(sealed.error()));
  }
  std::string file(kBlobMagic);
  file.append(sealed->begin(), sealed->end());
  // The store folder (or its assets folder) is created by the write.
  if (auto written = vfs::atomic_write(blob.path, file); !written) {
    return written;
  }
  // Logged only once the blob is in place; if the log fails, the caller gets an error although the
  // new content is already stored.
  return audit(m_root, action, blob.id);
}

Expected<void, VaultError> Vault::save(std::string_view rel, std::string_view text) const {
  if (rel.size() > 0xFFFFFFFFU) {
    return unexpected(VaultError::from(crypto::CryptoError::Encrypt));
  }
  return write_blob(blob_path(rel), rel, text, "save");
}

Expected<void, VaultError> Vault::save_asset(std::string_view name, std::string_view bytes) const {
  if (name.size() > 0xFFFFFFFFU) {
    return unexpected(VaultError::from(crypto::CryptoError::Encrypt));
  }
  return write_blob(asset_blob_path(name), name, bytes, "save-asset");
}

// Undoes `write_blob` and returns the raw bytes; callers decide whether to force them into UTF-8.
// `id` must be the one the blob was sealed with, or opening fails.
Expected<BlobContent, VaultError> detail::open_blob(const crypto::Key& dek, std::string_view path, std::string_view id) {
  auto file = files::read_file_bytes(path);
  if (!file) {
    return unexpected(VaultError::io(std::move(file).error()));
  }
  if (file->size() < kMagicLength || !std::string_view(*file).starts_with(kBlobMagic)) {
    return unexpected(VaultError::corrupt(corrupt_detail::kBadMagic));
  }
  // The magic is right but the file ends before a whole nonce, so it counts as malformed, not as a
  // foreign file.
  if (file->size() < kHeaderLength) {
    return unexpected(VaultError::from(crypto::CryptoError::Malformed));
  }
  const auto sealed = crypto::bytes_of(*file).subspan(kMagicLength);
  auto payload = crypto::open(dek, sealed, crypto::bytes_of(id));
  if (!payload) {
    return unexpected(VaultError::from(payload.error()));
  }
  if (payload->size() < 4) {
    return unexpected(VaultError::corrupt(corrupt_detail::kShortPayload));
  }
  // Each byte is widened before shifting; as a plain int, a first byte of 128 or more would
  // overflow at 24 bits.
  const std::uint64_t length = (std::uint64_t{(*payload)[0]} << 24) | (std::uint64_t{(*payload)[1]} << 16) |
                               (std::uint64_t{(*payload)[2]} << 8) | std::uint64_t{(*payload)[3]};
  // The size is known to be at least 4, so the subtraction cannot wrap. With 10 payload bytes, a
  // name length of 6 leaves empty content and 7 is refused.
  if (payload->size() - 4 < length) {
    return unexpected(VaultError::corrupt(corrupt_detail::kBadRelLength));
  }
  const auto name_end = payload->begin() + 4 + static_cast<std::ptrdiff_t>(length);
  return BlobContent{std::string(payload->begin() + 4, name_end), std::string(name_end, payload->end())};
}

Expected<BlobContent, VaultError> Vault::decrypt_blob(std::string_view path, std::string_view id) const {
  auto blob = detail::open_blob(m_dek, path, id);
  if (!blob) {
    return unexpected(blob.error());
  }
  return BlobContent{unicode::to_valid_utf8(blob->name), unicode::to_valid_utf8(blob->content)};
}

// The audit line is written after decryption succeeds and before the content is handed out: a blob
// that fails to open logs nothing, and a failed log withholds the content.
Expected<std::string, VaultError> Vault::read_blob(const BlobPath& blob, std::string_view action) const {
  if (!detail::is_regular_file(blob.path)) {
    return unexpected(VaultError::of(VaultError::Kind::NotFound));
  }
  auto content = detail::open_blob(m_dek, blob.path, blob.id);
  if (!content) {
    return unexpected(content.error());
  }
  if (auto audited = audit(m_root, action, blob.id); !audited) {
    return unexpected(audited.error());
  }
  return std::move(content->content);
}

Expected<std::string, VaultError> Vault::load(std::string_view rel) const {
  auto text = read_blob(blob_path(rel), "open");
  if (!text) {
    return text;
  }
  return unicode::to_valid_utf8(*text);
}

// The bytes are returned untouched, unlike in `load`, since replacement characters would damage
// binary data.
Expected<std::string, VaultError> Vault::load_asset(std::string_view name) const {
  return read_blob(asset_blob_path(name), "open-asset");
}

// Looks only at the file; it neither decrypts nor audits, so true does not promise that
// `load_asset` succeeds.
bool Vault::has_asset(std::string_view name) const { return detail::is_regular_file(asset_blob_path(name).path); }

// Uses lstat so that a link is seen as itself. A missing blob skips the removal but still gets its
// "shred" line, while a failed unlink returns before the audit.
Expected<void, VaultError> Vault::delete_note(std::string_view rel) const {
  const auto blob = blob_path(rel);
  struct stat status {};
  if (::lstat(blob.path.c_str(), &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))) {
    // A link is removed as it is: overwriting through it would destroy
    // whatever file it points at.
    if (S_ISREG(status.st_mode)) {
      (void)files::overwrite_passes(blob.path);
    }
    if (::unlink(blob.path.c_str()) != 0) {
      return unexpected(VaultError::io(files::os_error_text(errno)));
    }
  }
  return audit(m_root, "shred", blob.id);
}

Expected<std::vector<detail::StoredBlob>, VaultError> detail::note_blobs(std::string_view root) {
  std::vector<StoredBlob> blobs;
  const std::string store = Vault::store_dir(root);
  struct stat status {};
  // A vault without a store folder simply has no notes, so the list is empty and not an error.
  if (::stat(store.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return blobs;
  }
  DIR* folder = ::opendir(store.c_str());
  if (folder == nullptr) {
    return unexpected(VaultError::io(files::os_error_text(errno)));
  }
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      // Saved first because closedir may change errno.
      const int error = errno;
      ::closedir(folder);
      if (error != 0) {
        return unexpected(VaultError::io(files::os_error_text(error)));
      }
      break;
    }
    const std::string_view name(entry->d_name);
    // The stem is the blob id; ".enc" alone has no stem and is no blob.
    const auto dot = name.rfind('.');
    // This passes over "audit.jsonl" and the "assets" folder, while "ab.enc" yields the id "ab".
    if (dot == std::string_view::npos || dot == 0 || name.substr(dot + 1) != "enc" ||
        !unicode::is_valid_utf8(name)) {
      continue;
    }
    // Both strings are copies, as the next readdir may overwrite the entry's name.
    blobs.push_back({std::string(name.substr(0, dot)), files::join_path(store, name)});
  }
  return blobs;
}

Expected<std::vector<VaultEntry>, VaultError> Vault::list() const {
  auto blobs = detail::note_blobs(m_root);
  if (!blobs) {
    return unexpected(blobs.error());
  }
  std::vector<VaultEntry> entries;
  std::vector<std::string> keys;
  for (const auto& blob : *blobs) {
    auto note = decrypt_blob(blob.path, blob.id);
    // One unreadable or damaged blob is left out so that the other notes can still be listed.
    if (!note) {
      continue;
    }
    auto meta = core::meta::parse_meta(note->content);
    auto summary = vfs::summarize(note->content, note->name);
    entries.push_back({std::move(note->name), std::move(summary.title), std::move(summary.excerpt),
                       modified_seconds(blob.path), std::move(meta.tags), std::move(meta.status), meta.pinned});
  }
  // Sorting keys with indices lower-cases each path once and moves no entries: "b.md", "A.md"
  // become ("b.md", 0), ("a.md", 1), giving the order 1, 0.
  std::vector<std::pair<std::string, std::size_t>> order;
  order.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    order.emplace_back(unicode::to_lower(entries[i].rel), i);
  }
  // Byte order of the lower-cased paths; equal keys keep the folder's order.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<VaultEntry> sorted;
  sorted.reserve(entries.size());
  for (const auto& [key, index] : order) {
    sorted.push_back(std::move(entries[index]));
  }
  return sorted;
}

namespace vfs {

// For "work\plan.v2.md" the fallback title is "plan.v2": the part after the last separator, cut at
// its last dot.
workspace::NoteSummary summarize(std::string_view text, std::string_view rel) {
  const auto slash = rel.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? rel : rel.substr(slash + 1);
  return workspace::summarize(text, files::name_before_last_dot(name));
}

}  // namespace vfs
}  // namespace orlumi::vault
