/*
 * Checks how command arguments decode, by comparing whole texts: the value on success, the exact
 * message on failure. A table of cases names a getter wrapper for each, and the wrapper flattens
 * the result to "ok:" or "error:" text. The table runs twice, once on JSON parsed by the library
 * and once through parse_request, whose compact byte form must not change a result or a message.
 * Two separate tests cover a call without a JSON object and sending through a channel.
 */
#include "orlumi/commands/args.hpp"

#include "orlumi/commands/request.hpp"

#include <gtest/gtest.h>

namespace orlumi::commands {

using json::Json;

// One decoding case: the call's arguments, which getter runs, and either the
// decoded value (as JSON) or the exact failure text.
struct DecodeCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // Passed to Args, which quotes it in most of its messages; the decoding itself is chosen by
  // decode, so no such command has to be run.
  const char* command;
  // Must be a JSON object, since the second test also pastes it unchanged into a request.
  const char* args;  // JSON text
  // A plain function pointer: a lambda fits only if it captures nothing.
  std::string (*decode)(const Args&);
  // A std::string and not a C string, so that a case can expect a NUL byte in the middle, as
  // text_with_nul_is_kept does with an explicit length of 6.
  std::string expected;
};

// The prefix keeps the two outcomes apart: a value that happens to read like a message still
// starts with "ok:".
static std::string show(const Expected<std::string>& value) { return value ? "ok:" + *value : "error:" + value.error(); }

// Callers have to name T, because a lambda converts to the function pointer only when T need not
// be deduced from it.
template <typename T>
static std::string show_json(const Expected<T>& value, Json (*to_json)(const T&)) {
  return value ? "ok:" + to_json(*value).dump() : "error:" + value.error();
}

// Reads the same key as file_path through the other getter. The pair shows the difference:
// string() keeps a NUL byte, path() answers an error.
static std::string string_path(const Args& a) { return show(a.string("path")); }
static std::string file_path(const Args& a) { return show(a.path("path")); }
// An empty optional shows as ok:null, so an absent key and an explicit null expect the same text.
static std::string optional_status(const Args& a) {
  return show_json<std::optional<std::string>>(a.optional_string("status"), [](const auto& v) {
    return v ? Json(*v) : Json(nullptr);
  });
}
// dump() writes true without quotes, which tells a decoded boolean from a string.
static std::string boolean_pinned(const Args& a) {
  return show_json<bool>(a.boolean("pinned"), [](const bool& v) { return Json(v); });
}
static std::string tags(const Args& a) {
  return show_json<std::vector<std::string>>(a.string_array("tags"), [](const auto& v) { return Json(v); });
}
// The vector becomes an ordinary array of numbers, so the expected text is the same whether the
// bytes arrived as a list or as the binary form.
static std::string bytes(const Args& a) {
  return show_json<std::vector<std::uint8_t>>(a.bytes("bytes"), [](const auto& v) { return Json(v); });
}
// Shows each edit as [start,end,replacement], so the object form and the array form of an edit
// come out alike and extra keys disappear.
static std::string edits(const Args& a) {
  return show_json<std::vector<EditDto>>(a.edits("edits"), [](const auto& list) {
    Json out = Json::array();
    for (const auto& e : list) {
      out.push_back({e.start, e.end, e.replacement});
    }
    return out;
  });
}
static std::string messages(const Args& a) {
  return show_json<std::vector<ChatMsgDto>>(a.messages("messages"), [](const auto& list) {
    Json out = Json::array();
    for (const auto& m : list) {
      // out is an array, so the two strings are appended as one inner array; on an object the same
      // call would insert them as key and value.
      out.push_back({m.role, m.content});
    }
    return out;
  });
}
// Only the id can be checked here, because the cases build Args without a sink. Sending is covered
// by the last test.
static std::string channel(const Args& a) {
  auto sender = a.channel("onChunk");
  return sender ? "ok:" + std::to_string(sender->id()) : "error:" + sender.error();
}

// Holds no state; it exists so that both tests below run over the same cases.
class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesOrAnswersTheExactText) {
  const DecodeCase& c = GetParam();
  const Json object = Json::parse(c.args);
  // Args is given a pointer to the object, so the object is declared first and outlives it.
  const Args args(c.command, &object);
  EXPECT_EQ(c.decode(args), c.expected);
}

// The shells parse requests with the compact byte path: same results, same texts.
TEST_P(DecodeTest, RequestParsingDecodesAlike) {
  const DecodeCase& c = GetParam();
  // The arguments stand directly under "args" at the top level, the one place where the builder
  // collects arrays as bytes. [0,255,7] therefore arrives as binary, and [1,2,3,4,256,5] starts
  // that way and turns back into numbers at 256.
  auto request = parse_request(std::string(R"({"cmd":"x","args":)") + c.args + "}");
  // Stops here on a failed parse, because the next lines dereference the request.
  ASSERT_TRUE(request) << request.error();
  const Args args(c.command, &(*request)["args"]);
  EXPECT_EQ(c.decode(args), c.expected);
}

// Several cases look odd because they target the byte form. {"tags":[1,2]} reaches Args as binary,
// yet must still complain about integer `1`; {"path":[1]} must still be called a sequence. An
// empty array has no bytes to collect and stays an ordinary array. In [[1,2]] the inner array is
// not directly under "args", so its numbers stay numbers and the message can give length 2. 1.0 is
// refused because a float is not taken for a byte, even a whole one. Keep such cases when changing
// either parser.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, DecodeTest,
    testing::Values(
        DecodeCase{"string", "load_document", R"({"path":"/n.md"})", string_path, "ok:/n.md"},
        DecodeCase{"string_missing", "load_document", "{}", string_path,
                   "error:invalid args `path` for command `load_document`: command load_document missing required key "
                   "path"},
        DecodeCase{"string_null", "load_document", R"({"path":null})", string_path,
                   "error:invalid args `path` for command `load_document`: invalid type: null, expected a string"},
        DecodeCase{"string_number", "load_document", R"({"path":7})", string_path,
                   "error:invalid args `path` for command `load_document`: invalid type: integer `7`, expected a "
                   "string"},
        DecodeCase{"key_in_other_case_is_missing", "save_asset", R"({"notepath":"a"})",
                   [](const Args& a) { return show(a.string("notePath")); },
                   "error:invalid args `notePath` for command `save_asset`: command save_asset missing required key "
                   "notePath"},
        DecodeCase{"path", "write_file", R"({"path":"/n.md"})", file_path, "ok:/n.md"},
        DecodeCase{"path_missing", "write_file", "{}", file_path,
                   "error:invalid args `path` for command `write_file`: command write_file missing required key path"},
        DecodeCase{"path_with_nul", "write_file", R"({"path":"/n.md\u0000/x"})", file_path,
                   "error:file name contained an unexpected NUL byte"},
        DecodeCase{"text_with_nul_is_kept", "write_file", R"({"path":"a\u0000b"})", string_path,
                   std::string("ok:a\0b", 6)},
        DecodeCase{"extra_keys_ignored", "load_document", R"({"path":"p","other":1,"PATH":2})", string_path, "ok:p"},
        DecodeCase{"optional_absent", "set_note_meta", "{}", optional_status, "ok:null"},
        DecodeCase{"optional_null", "set_note_meta", R"({"status":null})", optional_status, "ok:null"},
        DecodeCase{"optional_wrong_type", "set_note_meta", R"({"status":false})", optional_status,
                   "error:invalid args `status` for command `set_note_meta`: invalid type: boolean `false`, expected "
                   "a string"},
        DecodeCase{"boolean", "set_note_meta", R"({"pinned":true})", boolean_pinned, "ok:true"},
        DecodeCase{"boolean_as_string", "set_note_meta", R"({"pinned":"true"})", boolean_pinned,
                   "error:invalid args `pinned` for command `set_note_meta`: invalid type: string \"true\", expected "
                   "a boolean"},
        DecodeCase{"string_array", "set_note_meta", R"({"tags":["a","b"]})", tags, R"(ok:["a","b"])"},
        DecodeCase{"string_array_of_small_numbers", "set_note_meta", R"({"tags":[1,2]})", tags,
                   "error:invalid args `tags` for command `set_note_meta`: invalid type: integer `1`, expected a "
                   "string"},
        DecodeCase{"string_as_byte_like_array", "load_document", R"({"path":[1]})", string_path,
                   "error:invalid args `path` for command `load_document`: invalid type: sequence, expected a string"},
        DecodeCase{"string_array_bad_element", "set_note_meta", R"({"tags":["a",1]})", tags,
                   "error:invalid args `tags` for command `set_note_meta`: invalid type: integer `1`, expected a "
                   "string"},
        DecodeCase{"bytes", "write_bytes", R"({"bytes":[0,255,7]})", bytes, "ok:[0,255,7]"},
        DecodeCase{"bytes_empty", "write_bytes", R"({"bytes":[]})", bytes, "ok:[]"},
        DecodeCase{"byte_256_after_many", "write_bytes", R"({"bytes":[1,2,3,4,256,5]})", bytes,
                   "error:invalid args `bytes` for command `write_bytes`: invalid value: integer `256`, expected u8"},
        DecodeCase{"edit_array_of_two_numbers", "save_document", R"({"edits":[[1,2]],"x":[[0]]})", edits,
                   "error:invalid args `edits` for command `save_document`: invalid length 2, expected struct EditDto "
                   "with 3 elements"},
        DecodeCase{"messages_as_numbers", "ai_chat", R"({"messages":[1]})", messages,
                   "error:invalid args `messages` for command `ai_chat`: invalid type: integer `1`, expected struct "
                   "ChatMsg"},
        DecodeCase{"channel_as_numbers", "ai_chat_stream", R"({"onChunk":[1]})", channel,
                   "error:invalid channel value `[1]`, expected a string in the `__CHANNEL__:ID` format"},
        DecodeCase{"byte_256", "write_bytes", R"({"bytes":[1,256]})", bytes,
                   "error:invalid args `bytes` for command `write_bytes`: invalid value: integer `256`, expected u8"},
        DecodeCase{"byte_negative", "play_audio", R"({"bytes":[-1]})", bytes,
                   "error:invalid args `bytes` for command `play_audio`: invalid value: integer `-1`, expected u8"},
        DecodeCase{"byte_fraction", "write_bytes", R"({"bytes":[1.5]})", bytes,
                   "error:invalid args `bytes` for command `write_bytes`: invalid type: floating point `1.5`, "
                   "expected u8"},
        DecodeCase{"byte_one_point_zero", "write_bytes", R"({"bytes":[1.0]})", bytes,
                   "error:invalid args `bytes` for command `write_bytes`: invalid type: floating point `1.0`, "
                   "expected u8"},
        DecodeCase{"bytes_not_array", "write_bytes", R"({"bytes":"AAEC"})", bytes,
                   "error:invalid args `bytes` for command `write_bytes`: invalid type: string \"AAEC\", expected a "
                   "sequence"},
        DecodeCase{"edits_empty", "save_document", R"({"edits":[]})", edits, "ok:[]"},
        DecodeCase{"edits_object_and_array_forms", "save_document",
                   R"({"edits":[{"start":6,"end":11,"replacement":"there","extra":1},[0,0,"x"]]})", edits,
                   R"(ok:[[6,11,"there"],[0,0,"x"]])"},
        DecodeCase{"edit_missing_replacement", "save_document", R"({"edits":[{"start":1,"end":2}]})", edits,
                   "error:invalid args `edits` for command `save_document`: missing field `replacement`"},
        DecodeCase{"edit_array_too_short", "save_document", R"({"edits":[[1,2]]})", edits,
                   "error:invalid args `edits` for command `save_document`: invalid length 2, expected struct EditDto "
                   "with 3 elements"},
        DecodeCase{"edit_array_too_long", "save_document", R"({"edits":[[1,2,"x",4]]})", edits,
                   "error:invalid args `edits` for command `save_document`: invalid length 4, expected fewer elements "
                   "in array"},
        DecodeCase{"edit_wrong_type", "save_document", R"({"edits":["x"]})", edits,
                   "error:invalid args `edits` for command `save_document`: invalid type: string \"x\", expected "
                   "struct EditDto"},
        DecodeCase{"edit_negative_start", "save_document", R"({"edits":[[-1,2,"x"]]})", edits,
                   "error:invalid args `edits` for command `save_document`: invalid value: integer `-1`, expected "
                   "u64"},
        DecodeCase{"edit_fractional_end", "save_document", R"({"edits":[[1,2.5,"x"]]})", edits,
                   "error:invalid args `edits` for command `save_document`: invalid type: floating point `2.5`, "
                   "expected u64"},
        DecodeCase{"messages_both_forms", "ai_chat",
                   R"({"messages":[{"role":"user","content":"hi","x":1},["assistant","yes"]]})", messages,
                   R"(ok:[["user","hi"],["assistant","yes"]])"},
        DecodeCase{"message_missing_content", "ai_chat", R"({"messages":[{"role":"user"}]})", messages,
                   "error:invalid args `messages` for command `ai_chat`: missing field `content`"},
        DecodeCase{"message_array_of_three", "ai_chat", R"({"messages":[["a","b","c"]]})", messages,
                   "error:invalid args `messages` for command `ai_chat`: invalid length 3, expected struct ChatMsg "
                   "with 2 elements"},
        DecodeCase{"channel", "ai_chat_stream", R"({"onChunk":"__CHANNEL__:42"})", channel, "ok:42"},
        DecodeCase{"channel_missing", "ai_chat_stream", "{}", channel,
                   "error:invalid args `onChunk` for command `ai_chat_stream`: command ai_chat_stream missing "
                   "required key onChunk"},
        DecodeCase{"channel_without_prefix", "ai_chat_stream", R"({"onChunk":"42"})", channel,
                   "error:invalid channel value `42`, expected a string in the `__CHANNEL__:ID` format"},
        DecodeCase{"channel_not_a_number", "ai_chat_stream", R"({"onChunk":"__CHANNEL__:x"})", channel,
                   "error:invalid channel value `__CHANNEL__:x`, expected a string in the `__CHANNEL__:ID` format"},
        DecodeCase{"channel_not_a_string", "ai_chat_stream", R"({"onChunk":7})", channel,
                   "error:invalid channel value `7`, expected a string in the `__CHANNEL__:ID` format"}),
    [](const auto& row) { return std::string(row.param.name); });

// A null object stands for a call whose payload is raw bytes. The message must differ from that of
// a missing key, since there is no object to look in.
TEST(Args, RawBytePayloadNamesTheKey) {
  const Args args("write_file", nullptr);
  EXPECT_EQ(args.string("path").error(),
            "invalid args `path` for command `write_file`: command write_file expected a value for key path but the "
            "IPC call used a bytes payload");
}

TEST(Args, ChannelSendsThroughTheShellsSink) {
  std::vector<std::pair<std::uint32_t, Json>> sent;
  // The lambda writes into sent by reference, so sent is declared before the sink and outlives it.
  auto sink = std::make_shared<const ChannelSink>(
      [&sent](std::uint32_t id, const Json& message) { sent.emplace_back(id, message); });
  const Json object = Json::parse(R"({"onChunk":"__CHANNEL__:9"})");
  // The sink is the third argument, which the decoding cases leave out.
  const Args args("ai_chat_stream", &object, sink);
  auto sender = args.channel("onChunk");
  // Checked before use: a failed decode has no sender to call.
  ASSERT_TRUE(sender);
  sender->send("a");
  // A second send through the same sender shows that it can be used more than once and that
  // messages keep their order.
  sender->send("b");
  // Stops on a wrong count, so the indexing below stays within the vector.
  ASSERT_EQ(sent.size(), 2u);
  // 9 is the number after "__CHANNEL__:", handed to the sink with each message; the text arrives
  // as a JSON string.
  EXPECT_EQ(sent[0], (std::pair<std::uint32_t, Json>{9, "a"}));
  EXPECT_EQ(sent[1], (std::pair<std::uint32_t, Json>{9, "b"}));
}

}  // namespace orlumi::commands
