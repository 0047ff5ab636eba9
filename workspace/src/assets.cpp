/*
 * Stores attachments beside a note and turns files into `data:` URIs. Saving reduces the offered
 * name to its last component and to permitted characters, splits it into stem and extension, then
 * tries numbered candidates in the note's "assets" folder until one is free; the answer is a link
 * relative to the note. Inlining reads a file under a size limit and takes its media type from the
 * extension alone, never from the bytes. No state is kept between calls.
 */
#include "orlumi/workspace/assets.hpp"

#include <unicode/uchar.h>

#include <array>
#include <limits>
#include <utility>

#include "orlumi/core/file_io.hpp"
#include "orlumi/core/files.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/core/unicode.hpp"

namespace orlumi::workspace {

std::string b64(std::string_view bytes) {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups of three, so the later writes by index stay in range: 4 bytes give
  // (4 + 2) / 3 * 4 = 8 characters, and no bytes give none.
  out.resize((bytes.size() + 2) / 3 * 4);
  // The step through unsigned char matters where char is signed: a byte of 0x80 or more would
  // otherwise widen with its high bits set and spoil the neighbouring bytes of the group.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
  std::size_t in = 0;
  std::size_t at = 0;
  for (; in + 3 <= bytes.size(); in += 3) {
    const std::uint32_t group = (byte(in) << 16) | (byte(in + 1) << 8) | byte(in + 2);
    out[at++] = kAlphabet[(group >> 18) & 63];
    out[at++] = kAlphabet[(group >> 12) & 63];
    out[at++] = kAlphabet[(group >> 6) & 63];
    out[at++] = kAlphabet[group & 63];
  }
  const std::size_t left = bytes.size() - in;
  if (left > 0) {
    // The missing bytes count as zero bits and "=" fills the four characters up: the single byte
    // 0x4D becomes the group 0x4D0000, whose top two sextets are 19 and 16, giving "TQ==".
    const std::uint32_t group = (byte(in) << 16) | (left == 2 ? byte(in + 1) << 8 : 0);
    out[at++] = kAlphabet[(group >> 18) & 63];
    out[at++] = kAlphabet[(group >> 12) & 63];
    out[at++] = left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out[at++] = '=';
  }
  return out;
}

std::string_view mime_for(std::string_view extension) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kTypes{{
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"svg", "image/svg+xml"},
      {"bmp", "image/bmp"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
  }};
  // The table holds lower-case extensions without their dot, so "PNG" matches "png"; an empty or
  // unknown extension falls through to the general binary type.
  const std::string lower = unicode::to_lower(extension);
  for (const auto& [known, type] : kTypes) {
    if (lower == known) {
      return type;
    }
  }
  return "application/octet-stream";
}

std::string data_uri(std::string_view file_name_text, std::string_view bytes) {
  std::string_view extension;
  // A name that is missing or not UTF-8 leaves the extension empty, so the URI is still built,
  // with the type application/octet-stream.
  if (const auto name = files::file_name(file_name_text); name && unicode::is_valid_utf8(*name)) {
    extension = files::extension_of(*name).value_or("");
  }
  const std::string_view type = mime_for(extension);
  std::string uri;
  uri.reserve(5 + type.size() + 8 + (bytes.size() + 2) / 3 * 4);
  uri += "data:";
  uri += type;
  uri += ";base64,";
  uri += b64(bytes);
  return uri;
}

// Keeps letters of any script and the three Unicode number categories, not just ASCII, besides
// "-", "." and "_". A space, a separator or other punctuation is refused.
static bool is_kept_in_name(char32_t c) {
  if (c == '-' || c == '.' || c == '_') {
    return true;
  }
  const auto code_point = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(code_point, UCHAR_ALPHABETIC) != 0) {
    return true;
  }
  const auto category = u_charType(code_point);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

// The result is never empty, holds no path separator and neither begins nor ends with "." or "-",
// so it cannot be ".." or a hidden name. For example "pics\.my photo!.png" loses its folder, maps
// to ".my-photo-.png" and is trimmed to "my-photo-.png".
std::string safe_name(std::string_view name) {
  const auto separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) {
    name.remove_prefix(separator + 1);
  }
  std::string mapped;
  mapped.reserve(name.size());
  for (std::size_t offset = 0; offset < name.size();) {
    std::size_t length = 0;
    const char32_t c = unicode::decode_at(name, offset, length);
    if (is_kept_in_name(c)) {
      mapped.append(name.substr(offset, length));
    } else {
      mapped += '-';
    }
    offset += length;
  }
  const auto first = mapped.find_first_not_of(".-");
  // Reached for an empty last component, as in "pics/", and for one that maps to dots and hyphens
  // alone.
  if (first == std::string::npos) {
    return "asset";
  }
  const auto last = mapped.find_last_not_of(".-");
  return mapped.substr(first, last - first + 1);
}

// Splits at the last dot, so "a.tar.gz" gives the stem "a.tar" and the extension "gz". No
// extension at all differs from an empty one: only the former makes `asset_candidate` leave the
// dot out.
AssetName split_asset_name(std::string_view sanitized) {
  const auto dot = sanitized.rfind('.');
  if (dot == std::string_view::npos) {
    return {std::string(sanitized), std::nullopt};
  }
  return {std::string(sanitized.substr(0, dot)), std::string(sanitized.substr(dot + 1))};
}

// Number 0 is the plain name; later numbers go before the extension so that the file type
// survives: "photo.png", then "photo-1.png", "photo-2.png".
std::string asset_candidate(const AssetName& name, std::uint32_t n) {
  std::string candidate = name.stem;
  if (n > 0) {
    candidate += '-';
    candidate += std::to_string(n);
  }
  if (name.extension) {
    candidate += '.';
    candidate += *name.extension;
  }
  return candidate;
}

std::string asset_link(std::string_view stored_name) { return "assets/" + std::string(stored_name); }

std::string vault_asset_prefix(std::string_view note_rel) {
  std::string prefix = files::parent_path(note_rel).value_or("");
  for (char& c : prefix) {
    if (c == '\\') {
      c = '/';
    }
  }
  // A note directly in the root has an empty prefix, and adding "/" to that would turn the
  // relative path into an absolute one.
  if (!prefix.empty()) {
    prefix += '/';
  }
  return prefix;
}

std::string import_name(std::string_view source_path) {
  const auto name = files::file_name(source_path);
  if (!name || !unicode::is_valid_utf8(*name)) {
    return "asset";
  }
  return std::string(*name);
}

Expected<std::string> save_asset(std::string_view note_path, std::string_view name, std::string_view bytes) {
  const auto parent = files::parent_path(note_path);
  if (!parent) {
    return unexpected(std::string(kNoParentFolder));
  }
  const std::string folder = files::join_path(*parent, "assets");
  ORLUMI_TRY_VOID(files::create_folders(folder));
  const AssetName parts = split_asset_name(safe_name(name));
  // The bytes are written once, whole and flushed, under a hidden name, and
  // then given the first free candidate without replacing anything: a crash
  // leaves a complete asset or none, never a torn image under its name.
  ORLUMI_TRY(staged, files::StagedFile::beside(files::join_path(folder, asset_candidate(parts, 0)), bytes));
  // Only a name already taken moves on to the next number; any other failure to publish leaves the
  // function with its error.
  for (std::uint32_t n = 0;; ++n) {
    const std::string candidate = asset_candidate(parts, n);
    ORLUMI_TRY(stored, staged.publish(files::join_path(folder, candidate)));
    if (stored == files::Created::written) {
      return asset_link(candidate);
    }
    // Tested before the increment, since the unsigned counter would wrap to 0 and the loop would
    // try the same names again without end.
    if (n == std::numeric_limits<std::uint32_t>::max()) {
      return unexpected(files::os_error_text(EEXIST));
    }
  }
}

Expected<std::string> asset_data_uri(std::string_view base_dir, std::string_view rel) {
  const std::string path = files::join_path(base_dir, rel);
  ORLUMI_TRY(bytes, files::detail::read_bounded(path, kDataUriLimit, kTooLargeToInline));
  return data_uri(path, bytes);
}

}  // namespace orlumi::workspace
