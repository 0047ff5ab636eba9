#include "note_reading.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "file_io.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/workspace/notes.hpp"
#include "orlumi/workspace/read_limit.hpp"

namespace orlumi::workspace::detail {

std::string NoteContent::head() const {
  const std::string_view head(bytes.data(), head_size);
  // A head cut inside a character, or of a file that is not UTF-8, gets its
  // invalid sequences replaced; a valid head is taken as it stands.
  if (utf8 && unicode::is_char_boundary(bytes, head_size)) {
    return std::string(head);
  }
  return unicode::to_valid_utf8(head);
}

// How many bytes from `offset` on are ASCII, eight at a time.
static std::size_t ascii_run(std::string_view bytes, std::size_t offset) {
  const std::size_t start = offset;
  for (; offset + 8 <= bytes.size(); offset += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + offset, 8);
    if ((word & 0x8080808080808080ULL) != 0) {
      break;
    }
  }
  while (offset < bytes.size() && static_cast<unsigned char>(bytes[offset]) < 0x80) {
    ++offset;
  }
  return offset - start;
}

bool is_ascii(std::string_view bytes) { return ascii_run(bytes, 0) == bytes.size(); }

bool is_utf8(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0U; };
  const auto in = [](unsigned byte, unsigned low, unsigned high) { return byte >= low && byte <= high; };
  std::size_t i = ascii_run(bytes, 0);
  while (i < bytes.size()) {
    const unsigned lead = at(i);
    if (lead < 0x80) {
      i += ascii_run(bytes, i);
      continue;
    }
    // Well-formed sequences only: no overlong forms, no surrogates, nothing above U+10FFFF.
    if (in(lead, 0xC2, 0xDF) && in(at(i + 1), 0x80, 0xBF)) {
      i += 2;
    } else if (in(lead, 0xE0, 0xEF) &&
               in(at(i + 1), lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) && in(at(i + 2), 0x80, 0xBF)) {
      i += 3;
    } else if (in(lead, 0xF0, 0xF4) &&
               in(at(i + 1), lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) && in(at(i + 2), 0x80, 0xBF) &&
               in(at(i + 3), 0x80, 0xBF)) {
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

Expected<NoteContent> read_note(const std::string& path) {
  auto file = open_for_reading(path);
  if (!file) {
    return unexpected(std::move(file).error());
  }
  if (static_cast<std::uint64_t>(file->status.st_size) > kMaxReadBytes) {
    return unexpected(std::string(kTooLargeToRead));
  }
  NoteContent content;
  content.modified = modified_seconds(file->status);
  // One read takes the whole of a file that is as long as its metadata says
  // (one byte more is asked, so a short count shows the end was reached);
  // its first 2048 bytes are the head that `read_head` would have given.
  const std::size_t asked = std::max(kHeadBytes, static_cast<std::size_t>(file->status.st_size) + 1);
  content.bytes.resize(asked);
  auto first = read_once(file->descriptor.get(), content.bytes.data(), asked);
  if (!first) {
    content.bytes.clear();
    return content;
  }
  content.bytes.resize(*first);
  content.head_size = std::min(*first, kHeadBytes);
  // A file that grew past the limit since it was measured is left incomplete.
  content.complete = *first < asked || (read_to_end(file->descriptor.get(), content.bytes, asked, kMaxReadBytes + 1) &&
                                        content.bytes.size() <= kMaxReadBytes);
  content.utf8 = content.complete && is_utf8(content.bytes);
  return content;
}

}  // namespace orlumi::workspace::detail
