#include "note_reading.hpp"

#include "file_io.hpp"
#include "orlumi/core/unicode.hpp"
#include "orlumi/workspace/notes.hpp"

namespace orlumi::workspace::detail {

std::string NoteContent::head() const {
  return unicode::to_valid_utf8(std::string_view(bytes).substr(0, head_size));
}

Expected<NoteContent> read_note(const std::string& path, StopAt stop) {
  auto file = open_for_reading(path);
  if (!file) {
    return unexpected(std::move(file).error());
  }
  NoteContent content;
  content.modified = modified_seconds(file->status);
  const auto size = static_cast<std::size_t>(file->status.st_size);
  content.bytes.resize(kHeadBytes);
  auto head = read_once(file->descriptor.get(), content.bytes.data(), kHeadBytes);
  if (!head) {
    content.bytes.clear();
    return content;
  }
  content.head_size = *head;
  content.bytes.resize(*head);
  if (stop == StopAt::encrypted_head && is_encrypted_text(content.bytes)) {
    return content;
  }
  content.complete = static_cast<bool>(read_to_end(file->descriptor.get(), content.bytes, size));
  return content;
}

}  // namespace orlumi::workspace::detail
