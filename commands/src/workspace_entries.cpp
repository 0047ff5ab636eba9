// The workspace commands: each entry decodes its arguments in catalogue
// order, calls the workspace library and encodes the answer.

#include "entries.hpp"
#include "workers.hpp"
#include "orlumi/core/files.hpp"
#include "orlumi/core/shred.hpp"
#include "orlumi/vault/vault_commands.hpp"
#include "orlumi/workspace/analyze.hpp"
#include "orlumi/workspace/assets.hpp"
#include "orlumi/workspace/daily.hpp"
#include "orlumi/workspace/documents.hpp"
#include "orlumi/workspace/graph.hpp"
#include "orlumi/workspace/json_records.hpp"
#include "orlumi/workspace/listing.hpp"
#include "orlumi/workspace/render.hpp"
#include "orlumi/workspace/search.hpp"
#include "orlumi/workspace/settings.hpp"

namespace orlumi::commands {

using json::Json;

// Encodes a list by moving each item into the workspace's to_json. The vector is taken by value,
// so callers pass std::move to avoid a copy; an empty list gives [].
template <typename T>
static Json array_of(std::vector<T> items) {
  Json array = Json::array();
  // Json has no reserve of its own, so the room is made in the array type beneath it.
  array.get_ref<Json::array_t&>().reserve(items.size());
  for (T& item : items) {
    array.push_back(workspace::to_json(std::move(item)));
  }
  return array;
}

// Encodes bytes as a plain JSON array of numbers, not as the library's binary type: the two bytes
// of "A\n" give [65,10].
static Json byte_array(std::string_view bytes) {
  Json array = Json::array();
  auto& elements = array.get_ref<Json::array_t&>();
  elements.reserve(bytes.size());
  for (const char byte : bytes) {
    // Through unsigned char first: where char is signed, the byte 0xFF is -1 and would widen to a
    // huge number instead of 255.
    elements.emplace_back(static_cast<std::uint64_t>(static_cast<unsigned char>(byte)));
  }
  return array;
}

// Views the bytes as characters without copying, so the vector must live as long as the view. The
// length is passed along, which keeps zero bytes in the middle.
static std::string_view as_text(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The notes are read with the help of the runtime's blocking pool, so root and the runtime are
// both needed for the whole call.
static Expected<Json> list_vault_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(entries, workspace::list_vault(root, workers_of(call.runtime)));
  // Written as text at once, as the analysis is: a listing has thousands of notes.
  return json::prewritten(workspace::to_json_text(entries));
}

// A failed read returns its own error here, so an unreadable file is not mistaken for an empty
// document.
static Expected<Json> load_document_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(text, files::read_text_file(path));
  return Json(std::move(text));
}

// All edits are decoded before the file is touched: one malformed edit fails the call and
// save_document does not run.
static Expected<Json> save_document_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(original, call.args.string("original"));
  ORLUMI_TRY(edits, call.args.edits("edits"));
  std::vector<core::Edit> document_edits;
  document_edits.reserve(edits.size());
  // Turns the decoded edits into the core's type, in the order given.
  // {"start":6,"end":11,"replacement":"there"} becomes {6, 11, "there"}; whether the offsets fit
  // the text is not checked here.
  for (EditDto& edit : edits) {
    document_edits.push_back(
        {static_cast<std::size_t>(edit.start), static_cast<std::size_t>(edit.end), std::move(edit.replacement)});
  }
  return null_or_error(workspace::save_document(path, original, document_edits));
}

// Writes the contents as given, with no original to compare against, unlike save_document.
static Expected<Json> write_file_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(contents, call.args.string("contents"));
  return null_or_error(files::atomic_write(path, contents));
}

// Decodes numbers 0..255 and writes them through the same atomic_write as text. The view made by
// as_text is used up within the call, while bytes is still alive.
static Expected<Json> write_bytes_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(bytes, call.args.bytes("bytes"));
  return null_or_error(files::atomic_write(path, as_text(bytes)));
}

static Expected<Json> read_file_bytes_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(bytes, files::read_file_bytes(path));
  return byte_array(bytes);
}

// Hits keep the order in which search_vault returns them.
static Expected<Json> search_vault_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(query, call.args.string("query"));
  ORLUMI_TRY(hits, workspace::search_vault(root, query, workers_of(call.runtime)));
  return array_of(std::move(hits));
}

// Unlike the listing and the search, the graph is given no workers.
static Expected<Json> get_vault_graph_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(graph, workspace::get_vault_graph(root));
  return workspace::to_json(graph);
}

// The date is the caller's text: no clock is read here. The answer is the rel that the library
// returns, whether or not the note existed before.
static Expected<Json> get_or_create_daily_note_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  ORLUMI_TRY(date, call.args.string("date"));
  ORLUMI_TRY(folder, call.args.path("folder"));
  ORLUMI_TRY(template_text, call.args.string("template"));
  ORLUMI_TRY(rel, workspace::get_or_create_daily_note(root, date, folder, template_text));
  return Json(std::move(rel));
}

// A missing or null status both decode to an empty optional, while pinned must be present and a
// real boolean: the string "true" is refused.
static Expected<Json> set_note_meta_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(tags, call.args.string_array("tags"));
  ORLUMI_TRY(status, call.args.optional_string("status"));
  ORLUMI_TRY(pinned, call.args.boolean("pinned"));
  ORLUMI_TRY(meta, workspace::set_note_meta(path, {std::move(tags), std::move(status), pinned}));
  return workspace::to_json(meta);
}

static Expected<Json> analyze_entry(const Invocation& call) {
  // A view into the call's arguments instead of a copy. It is good only while they live, which
  // holds because the text is complete before the return.
  ORLUMI_TRY(source, call.args.string_view("source"));
  // Written as text at once, without a tree: a long note has thousands of blocks.
  return json::prewritten(workspace::to_json_text(workspace::analyze(source, workers_of(call.runtime))));
}

// Rendering has no error path: once source decodes, there is an answer.
static Expected<Json> render_html_entry(const Invocation& call) {
  ORLUMI_TRY(source, call.args.string_view("source"));
  return Json(workspace::render_html(source));
}

static Expected<Json> render_fragment_entry(const Invocation& call) {
  ORLUMI_TRY(text, call.args.string_view("text"));
  return Json(workspace::render_fragment(text));
}

// Answers null on success; the document goes to path and not into the reply.
static Expected<Json> export_docx_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  ORLUMI_TRY(source, call.args.string("source"));
  return null_or_error(workspace::export_docx(path, source));
}

// Stores an asset for a plain note beside it, or for a "vault:" note in the vault.
static Expected<Json> store_asset(const Invocation& call, std::string_view note_path, std::string_view name,
                                  std::string_view bytes) {
  // The prefix alone picks the store and is cut off before the vault sees the path: "vault:a/b.md"
  // is passed on as "a/b.md". A plain path goes through whole.
  if (note_path.starts_with(workspace::kVaultNotePrefix)) {
    return value_or_error(
        vault::save_note_asset(call.states.vault, note_path.substr(workspace::kVaultNotePrefix.size()), name, bytes));
  }
  return value_or_error(workspace::save_asset(note_path, name, bytes));
}

// The bytes come from the caller here, while import_asset reads them from a file; both end in
// store_asset, so the two follow the same rule for vault notes.
static Expected<Json> save_asset_entry(const Invocation& call) {
  ORLUMI_TRY(note_path, call.args.path("notePath"));
  ORLUMI_TRY(name, call.args.string("name"));
  ORLUMI_TRY(bytes, call.args.bytes("bytes"));
  return store_asset(call, note_path, name, as_text(bytes));
}

static Expected<Json> import_asset_entry(const Invocation& call) {
  ORLUMI_TRY(note_path, call.args.path("notePath"));
  ORLUMI_TRY(source_path, call.args.path("srcPath"));
  // Read before a store is chosen, so an unreadable source fails without anything being saved.
  ORLUMI_TRY(bytes, files::read_file_bytes(source_path));
  return store_asset(call, note_path, workspace::import_name(source_path), bytes);
}

// Takes a base folder and no note path, so the "vault:" prefix is not looked at here; vault assets
// have their own command.
static Expected<Json> asset_data_uri_entry(const Invocation& call) {
  ORLUMI_TRY(base_dir, call.args.path("baseDir"));
  ORLUMI_TRY(rel, call.args.path("rel"));
  ORLUMI_TRY(uri, workspace::asset_data_uri(base_dir, rel));
  return Json(std::move(uri));
}

// load_workspace_config returns a config and not an error, so only a bad root can fail this call.
static Expected<Json> load_workspace_config_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return workspace::to_json(workspace::load_workspace_config(root));
}

static Expected<Json> save_workspace_config_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  // The whole record is decoded first; a config that does not decode returns here and the stored
  // one is left alone.
  ORLUMI_TRY(config, call.args.record<workspace::WorkspaceConfig>("config", workspace::decode_workspace_config));
  return null_or_error(workspace::save_workspace_config(root, config));
}

// Builds one object from action to keys. With no bindings it stays {} and not null.
static Expected<Json> load_keymap_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  Json keymap = Json::object();
  for (auto& [action, keys] : workspace::load_keymap(root)) {
    keymap[action] = keys;
  }
  return keymap;
}

// Like the config, the stylesheet is loaded without an error path.
static Expected<Json> load_custom_css_entry(const Invocation& call) {
  ORLUMI_TRY(root, call.args.path("root"));
  return Json(workspace::load_custom_css(root));
}

// Takes just the path: there is no confirmation argument, so asking the user is up to the caller.
static Expected<Json> shred_file_entry(const Invocation& call) {
  ORLUMI_TRY(path, call.args.path("path"));
  return null_or_error(files::shred_file(path));
}

std::span<const CatalogueEntry> workspace_entries() {
  // Static storage keeps the returned span valid. The string is the name a caller sends, so
  // renaming a function is free but changing a string breaks callers.
  static constexpr CatalogueEntry rows[] = {
      {"list_vault", Runs::sync, list_vault_entry},
      {"load_document", Runs::sync, load_document_entry},
      {"save_document", Runs::sync, save_document_entry},
      {"write_file", Runs::sync, write_file_entry},
      {"write_bytes", Runs::sync, write_bytes_entry},
      {"read_file_bytes", Runs::sync, read_file_bytes_entry},
      {"search_vault", Runs::sync, search_vault_entry},
      {"get_vault_graph", Runs::sync, get_vault_graph_entry},
      {"get_or_create_daily_note", Runs::sync, get_or_create_daily_note_entry},
      {"set_note_meta", Runs::sync, set_note_meta_entry},
      {"analyze", Runs::sync, analyze_entry},
      {"render_html", Runs::sync, render_html_entry},
      {"render_fragment", Runs::sync, render_fragment_entry},
      {"export_docx", Runs::sync, export_docx_entry},
      {"save_asset", Runs::sync, save_asset_entry},
      {"import_asset", Runs::sync, import_asset_entry},
      {"asset_data_uri", Runs::sync, asset_data_uri_entry},
      {"load_workspace_config", Runs::sync, load_workspace_config_entry},
      {"save_workspace_config", Runs::sync, save_workspace_config_entry},
      {"load_keymap", Runs::sync, load_keymap_entry},
      {"load_custom_css", Runs::sync, load_custom_css_entry},
      {"shred_file", Runs::sync, shred_file_entry},
  };
  return rows;
}

}  // namespace orlumi::commands
