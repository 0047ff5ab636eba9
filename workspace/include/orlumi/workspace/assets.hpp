#pragma once
// A note's assets (its images and other linked files) live in a folder named
// "assets" beside the note and are linked as "assets/<name>". The preview
// shows them as data: URIs, which the vault's assets share.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "orlumi/core/expected.hpp"

namespace orlumi::workspace {

/// The largest file inlined as a data: URI (25 MiB); one byte more is refused.
inline constexpr std::uint64_t kDataUriLimit = 26'214'400;
/// The refusal of a file beyond `kDataUriLimit`.
inline constexpr std::string_view kTooLargeToInline = "asset too large to inline";
/// The failure of a plain note path that names no folder ("" or "/").
inline constexpr std::string_view kNoParentFolder = "note has no parent directory";
/// How the interface names a note of the encrypted vault: "vault:" and its relative path.
inline constexpr std::string_view kVaultNotePrefix = "vault:";

/// Standard Base64 (RFC 4648 alphabet) with "=" padding and no line breaks.
std::string b64(std::string_view bytes);

/// The image MIME type of a file extension, compared in lower case;
/// "application/octet-stream" for anything else and the empty extension.
std::string_view mime_for(std::string_view extension);

/// "data:<mime>;base64,<bytes>", the MIME type taken from the extension of
/// `file_name` (none when it is not UTF-8). The caller enforces the limit.
std::string data_uri(std::string_view file_name, std::string_view bytes);

/// A requested asset name made safe to store: its last component, every
/// character but letters and digits of any script, "-", "." and "_" turned
/// into "-", dots and hyphens trimmed from both ends; "asset" when nothing is
/// left.
std::string safe_name(std::string_view name);

/// A sanitised name split for numbering: "photo.tar.gz" is the stem
/// "photo.tar" and the extension "gz".
struct AssetName {
  std::string stem;
  std::optional<std::string> extension;
};

/// Splits a name returned by `safe_name` at its last dot.
AssetName split_asset_name(std::string_view sanitized);

/// The n-th name tried for an asset: the name itself for 0, then "img-1.png",
/// "img-2.png", ... (always numbered from the original stem).
std::string asset_candidate(const AssetName& name, std::uint32_t n);

/// The link a note uses for a stored asset: "assets/" and its file name.
std::string asset_link(std::string_view stored_name);

/// Where the vault keeps the assets of the vault note `note_rel`: its parent
/// folder with "/" separators and a trailing "/", or "" for a note at the
/// vault's top ("projects/a.md" gives "projects/", "a.md" gives "").
std::string vault_asset_prefix(std::string_view note_rel);

/// The name an imported file is requested under: its last path component,
/// or "asset" when it has none or it is not UTF-8.
std::string import_name(std::string_view source_path);

/// Stores `bytes` as a new asset of the plain note `note_path`, in the
/// folder "assets" beside it (created when missing), under the first free
/// numbered form of `safe_name(name)`. The bytes are written whole and
/// flushed under a hidden name first, which is then given the free name
/// without replacing anything: an existing entry of that name, a dangling
/// link included, is never written through, and a crash leaves the whole
/// asset or none. Returns the link.
Expected<std::string> save_asset(std::string_view note_path, std::string_view name, std::string_view bytes);

/// Reads `base_dir` joined with `rel` (an absolute `rel` replaces the
/// folder) and returns it as a data: URI. Only a regular file of at most
/// `kDataUriLimit` bytes is read, and never more than one byte beyond it.
Expected<std::string> asset_data_uri(std::string_view base_dir, std::string_view rel);

}  // namespace orlumi::workspace
