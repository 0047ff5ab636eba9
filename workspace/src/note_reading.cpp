#include "note_reading.hpp"

#include <algorithm>
#include <cstdint>

#include "orlumi/core/file_io.hpp"
#include "orlumi/core/read_limit.hpp"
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

Expected<NoteContent> read_note(const std::string& path) {
  auto file = files::detail::open_for_reading(path);
  if (!file) {
    return unexpected(std::move(file).error());
  }
  if (static_cast<std::uint64_t>(file->status.st_size) > files::kMaxReadBytes) {
    return unexpected(std::string(files::kTooLargeToRead));
  }
  NoteContent content;
  content.modified = files::detail::modified_seconds(file->status);
  // One read takes the whole of a file that is as long as its metadata says
  // (one byte more is asked, so a short count shows the end was reached);
  // its first 2048 bytes are the head that `read_head` would have given.
  const std::size_t asked = std::max(kHeadBytes, static_cast<std::size_t>(file->status.st_size) + 1);
  content.bytes.resize(asked);
  auto first = files::detail::read_once(file->descriptor.get(), content.bytes.data(), asked);
  if (!first) {
    content.bytes.clear();
    return content;
  }
  content.bytes.resize(*first);
  content.head_size = std::min(*first, kHeadBytes);
  // A file that grew past the limit since it was measured is left incomplete.
  content.complete =
      *first < asked || (files::detail::read_to_end(file->descriptor.get(), content.bytes, asked, files::kMaxReadBytes + 1) &&
                         content.bytes.size() <= files::kMaxReadBytes);
  content.utf8 = content.complete && unicode::is_valid_utf8(content.bytes);
  return content;
}

}  // namespace orlumi::workspace::detail
