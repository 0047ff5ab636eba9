#include "note_reading.hpp"

#include <algorithm>

#include "file_io.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/workspace/notes.hpp"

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

bool is_utf8(std::string_view bytes) { return unicode::is_valid_utf8(bytes); }

Expected<NoteContent> read_note(const std::string& path) {
  auto file = open_for_reading(path);
  if (!file) {
    return unexpected(std::move(file).error());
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
  content.complete = *first < asked || read_to_end(file->descriptor.get(), content.bytes, asked);
  content.utf8 = content.complete && is_utf8(content.bytes);
  return content;
}

}  // namespace orlumi::workspace::detail
