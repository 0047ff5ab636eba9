// The page's command table against the back end: every command it names
// exists, and every argument key is the one the back end decodes, in order.
// Each call leaves its last argument undecodable, so no command runs.

import type { CommandArgs, CommandName, NoArgs } from "../src/backend/commands";
import { expect, test } from "./fixtures";

/** Each command's argument keys, in the order the back end decodes them. */
const argumentOrder = {
  take_pending_open: [],
  list_vault: ["root"],
  load_document: ["path"],
  save_document: ["path", "original", "edits"],
  write_file: ["path", "contents"],
  write_bytes: ["path", "bytes"],
  read_file_bytes: ["path"],
  search_vault: ["root", "query"],
  get_vault_graph: ["root"],
  get_or_create_daily_note: ["root", "date", "folder", "template"],
  set_note_meta: ["path", "tags", "status", "pinned"],
  analyze: ["source"],
  render_html: ["source"],
  render_fragment: ["text"],
  export_docx: ["path", "source"],
  save_asset: ["notePath", "name", "bytes"],
  import_asset: ["notePath", "srcPath"],
  asset_data_uri: ["baseDir", "rel"],
  load_workspace_config: ["root"],
  save_workspace_config: ["root", "config"],
  load_keymap: ["root"],
  load_custom_css: ["root"],
  shred_file: ["path"],
  note_is_protected: ["path"],
  note_protect: ["path", "password"],
  note_unlock: ["path", "password"],
  note_save: ["path", "content"],
  note_lock: ["path"],
  note_remove_protection: ["path", "password"],
  encrypt_at_rest: ["path", "contents"],
  vault_exists: ["root"],
  vault_legacy_present: ["root"],
  vault_status: [],
  vault_create: ["root", "passphrase"],
  vault_unlock: ["root", "passphrase"],
  vault_recover: ["root", "code"],
  vault_rotate: ["newPassphrase"],
  vault_remember: [],
  vault_forget: ["root"],
  vault_auto_unlock: ["root"],
  vault_lock: [],
  vault_list: [],
  vault_load: ["rel"],
  vault_save: ["rel", "content"],
  vault_delete: ["rel"],
  vault_search: ["query"],
  vault_migrate: ["root", "passphrase"],
  vault_asset_data_uri: ["rel"],
  ai_chat: ["provider", "model", "baseUrl", "apiKey", "system", "messages"],
  ai_chat_stream: ["provider", "model", "baseUrl", "apiKey", "system", "messages", "onChunk"],
  ai_ollama_models: ["baseUrl", "apiKey"],
  play_audio: ["bytes"],
  play_audio_bg: ["bytes"],
  stop_audio: [],
  separate_vocals: ["inputPath", "outputPath", "modelPath"],
} as const satisfies { [C in CommandName]: readonly (keyof CommandArgs<C>)[] };

// Every key of every argument record is listed above: this fails to compile otherwise.
type Unlisted = {
  [C in CommandName]: CommandArgs<C> extends NoArgs ? never : Exclude<keyof CommandArgs<C>, (typeof argumentOrder)[C][number]>;
}[CommandName];
const everyKeyListed: [Unlisted] extends [never] ? true : Unlisted = true;

/** A value each key decodes from, for the keys that come before another. */
const decodable: Record<string, unknown> = {
  root: "/nowhere/orlumi",
  path: "/nowhere/orlumi/a.md",
  original: "",
  edits: [],
  contents: "",
  bytes: [],
  query: "x",
  date: "2026-01-01",
  folder: "daily",
  template: "",
  tags: [],
  status: null,
  source: "",
  notePath: "/nowhere/orlumi/a.md",
  name: "a.png",
  srcPath: "/nowhere/orlumi/a.png",
  baseDir: "/nowhere/orlumi",
  rel: "a.md",
  password: "x",
  passphrase: "x",
  code: "x",
  provider: "ollama",
  model: "x",
  baseUrl: null,
  apiKey: null,
  system: null,
  messages: [],
  inputPath: "/nowhere/orlumi/in.wav",
  outputPath: "/nowhere/orlumi/out.wav",
};

/** A value no argument type decodes from: not a text, a flag, a byte or a record. */
const undecodable = [1.5];

test("every command and argument key of the page's table is the back end's", async ({ ipc }) => {
  expect(everyKeyListed).toBe(true);
  const mismatches: string[] = [];
  for (const [name, keys] of Object.entries(argumentOrder) as [CommandName, readonly string[]][]) {
    if (keys.length === 0) {
      const outcome = await ipc.invoke(name);
      if (!outcome.ok && outcome.error === `Command ${name} not found`) {
        mismatches.push(outcome.error);
      }
      continue;
    }
    for (const [at, key] of keys.entries()) {
      const args = Object.fromEntries(keys.slice(0, at).map((earlier) => [earlier, decodable[earlier]]));
      args[key] = undecodable;
      const outcome = await ipc.invoke(name, args);
      const expected = key === "onChunk" ? "invalid channel value" : `invalid args \`${key}\` for command \`${name}\`: `;
      if (outcome.ok || !outcome.error.startsWith(expected)) {
        mismatches.push(`${name} ${key}: ${JSON.stringify(outcome)}`);
      }
    }
  }
  expect(mismatches).toEqual([]);
});
