// The audit log: one JSON line per opening, read, write and deletion, naming
// the action, the time and the blob id, never a path or any content.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <chrono>

#include "orlumi/core/files.hpp"
#include "orlumi/core/paths.hpp"
#include "orlumi/vault/vault.hpp"

namespace orlumi::vault {

namespace vfs {

std::string json_str(std::string_view text) {
  static constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[static_cast<unsigned char>(c) >> 4];
          out += kHex[static_cast<unsigned char>(c) & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string format_ts(double seconds) {
  char buffer[400];
  // Fixed notation with no precision given is the shortest text that reads
  // back to the same double, and never uses an exponent.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string audit_line(double seconds, std::string_view action, std::optional<std::string_view> token) {
  return "{\"ts\":" + format_ts(seconds) + ",\"action\":" + json_str(action) + ",\"token\":" +
         json_str(token.value_or("-")) + "}\n";
}

}  // namespace vfs

static double now_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (nanoseconds < 0) {
    return 0.0;
  }
  const auto whole = nanoseconds / 1'000'000'000;
  const auto fraction = nanoseconds % 1'000'000'000;
  return static_cast<double>(whole) + static_cast<double>(fraction) / 1e9;
}

Expected<void, VaultError> Vault::audit(std::string_view root, std::string_view action,
                                        std::optional<std::string_view> token) {
  const std::string line = vfs::audit_line(now_seconds(), action, token);
  const std::string store = store_dir(root);
  if (auto created = files::create_folders(store); !created) {
    return unexpected(VaultError::io(std::move(created).error()));
  }
  const std::string log = files::join_path(store, "audit.jsonl");
  // Read as bytes: a log that is not valid UTF-8 is kept whole and extended,
  // never replaced. Only a log that does not exist yet starts empty.
  std::string content;
  struct stat status {};
  if (::lstat(log.c_str(), &status) == 0 || errno != ENOENT) {
    auto existing = files::read_file_bytes(log);
    if (!existing) {
      return unexpected(VaultError::io(std::move(existing).error()));
    }
    content = std::move(*existing);
  }
  content += line;
  return vfs::atomic_write(log, content);
}

}  // namespace orlumi::vault
