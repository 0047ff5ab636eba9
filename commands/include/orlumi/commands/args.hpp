#pragma once
// Decoding a call's arguments. Each getter looks its key up in the call's JSON
// object and decodes it; a failure is the complete text the call is answered
// with ("invalid args `path` for command `load_document`: ..."), so an entry
// returns it unchanged.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orlumi/commands/channel.hpp"
#include "orlumi/commands/records.hpp"
#include "orlumi/core/expected.hpp"
#include "orlumi/core/json.hpp"

namespace orlumi::commands {

/// Decodes one record from its JSON value; the error is the reader's detail.
template <typename T>
using RecordDecoder = std::function<Expected<T>(const json::Json&)>;

class Args {
 public:
  /// `object` is the call's argument object; null for a call that carried a
  /// raw byte body instead of JSON.
  Args(std::string_view command, const json::Json* object, std::shared_ptr<const ChannelSink> channels = nullptr);

  Expected<std::string> string(std::string_view key) const;
  /// `string` as a view into the call's arguments, valid while the call runs:
  /// a note's text is read where it lies rather than copied.
  Expected<std::string_view> string_view(std::string_view key) const;
  /// A string naming a file or folder. The operating system reads a path only
  /// up to its first NUL byte, so a path holding one would name another file
  /// than the text says (a note and its temporary sibling could coincide): it
  /// is refused.
  Expected<std::string> path(std::string_view key) const;
  /// Null and a missing key both give no value.
  Expected<std::optional<std::string>> optional_string(std::string_view key) const;
  Expected<bool> boolean(std::string_view key) const;
  Expected<std::vector<std::string>> string_array(std::string_view key) const;
  Expected<std::vector<std::uint8_t>> bytes(std::string_view key) const;
  Expected<std::vector<EditDto>> edits(std::string_view key) const;
  Expected<std::vector<ChatMsgDto>> messages(std::string_view key) const;
  Expected<ChannelSender> channel(std::string_view key) const;

  /// A record decoded by the record's own reader.
  template <typename T>
  Expected<T> record(std::string_view key, const RecordDecoder<T>& decode) const {
    auto value = lookup(key);
    if (!value) {
      return unexpected(std::move(value).error());
    }
    auto decoded = decode(**value);
    if (!decoded) {
      return unexpected(frame(key, decoded.error()));
    }
    return std::move(decoded).value();
  }

  std::string_view command() const { return m_command; }

 private:
  /// The value under `key`, or the framed missing-key / raw-payload failure.
  /// May be a compact byte string (see request.hpp).
  Expected<const json::Json*> present(std::string_view key) const;
  /// As `present`, with a compact byte string turned back into its array.
  Expected<const json::Json*> lookup(std::string_view key) const;
  std::string frame(std::string_view key, std::string_view detail) const;

  std::string m_command;
  const json::Json* m_object;
  std::shared_ptr<const ChannelSink> m_channels;
  mutable std::deque<json::Json> m_expanded;
};

/// Decoders of the argument records, exposed for the shells' tests.
Expected<EditDto> decode_edit(const json::Json& value);
Expected<ChatMsgDto> decode_chat_msg(const json::Json& value);
Expected<std::vector<std::uint8_t>> decode_bytes(const json::Json& value);

}  // namespace orlumi::commands
