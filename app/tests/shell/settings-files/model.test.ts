import { beforeEach, describe, expect, it } from "vitest";
import {
  connectSettingsFiles,
  jsonSettingsProblem,
  keptCopyPath,
  readSettingsFile,
  settingsFileLabel,
  writeSettingsFile,
} from "../../../src/shell/settings-files/model";

const MISSING = "No such file or directory (os error 2)";
const CONFIG = "/notes/.orlumi/config.json";

// A folder as the back end's file commands see it: a path holds bytes, or
// fails to read (and to write) with an error text, as a folder standing at a
// file's place does.
type Entry = { bytes: number[] } | { error: string };
let files: Map<string, Entry>;
let notices: string[][];
let writesOf: Map<string, number>;

const bytesOf = (text: string): number[] => [...new TextEncoder().encode(text)];
const textAt = (path: string): string | undefined => {
  const entry = files.get(path);
  return entry && "bytes" in entry ? new TextDecoder().decode(new Uint8Array(entry.bytes)) : undefined;
};
const put = (path: string, text: string): void => void files.set(path, { bytes: bytesOf(text) });

// A fresh page over an empty folder: nothing read, nothing told.
function connect(): void {
  files = new Map();
  notices = [];
  writesOf = new Map();
  connectSettingsFiles({
    readText: async (path) => {
      const entry = files.get(path);
      if (!entry) throw MISSING;
      if ("error" in entry) throw entry.error;
      try {
        return new TextDecoder("utf-8", { fatal: true }).decode(new Uint8Array(entry.bytes));
      } catch {
        throw "stream did not contain valid UTF-8";
      }
    },
    readBytes: async (path) => {
      const entry = files.get(path);
      if (!entry) throw MISSING;
      if ("error" in entry) throw entry.error;
      return [...entry.bytes];
    },
    writeBytes: async (path, bytes) => {
      const entry = files.get(path);
      if (entry && "error" in entry) throw entry.error;
      files.set(path, { bytes: [...bytes] });
    },
    notify: (path, title, lines) => notices.push([path, title, ...lines]),
  });
}

beforeEach(connect);

/** A judge that takes any JSON object. */
const objectJudge = (text: string) => jsonSettingsProblem(text, (value) => (typeof value === "object" && value !== null ? null : "not an object"));

/** Writes `text` to the path as the program's own write would, after the rule's check. */
function save(path: string, text: string): Promise<void> {
  return writeSettingsFile(path, async () => {
    writesOf.set(path, (writesOf.get(path) ?? 0) + 1);
    put(path, text);
  });
}

const KEEP = "Defaults are used in its place. Before this file is written again, yours is kept beside it as a .bad copy.";
const LEAVE = "Defaults are used in its place, and it will not be written over.";

describe("reading a settings file", () => {
  it("answers the text of a usable file, and the defaults (null) for any other, saying why only when it is there", async () => {
    const cases: { name: string; entry?: Entry; use?: "read only"; text: string | null; notice?: string[] }[] = [
      { name: "missing", text: null },
      { name: "usable", entry: { bytes: bytesOf('{"tabSize": 4}') }, text: '{"tabSize": 4}' },
      { name: "empty", entry: { bytes: [] }, text: null, notice: [CONFIG, "Could not read .orlumi/config.json", "the file is empty", KEEP] },
      { name: "blank", entry: { bytes: bytesOf(" \n") }, text: null, notice: [CONFIG, "Could not read .orlumi/config.json", "the file is empty", KEEP] },
      { name: "not an object", entry: { bytes: bytesOf("1") }, text: null, notice: [CONFIG, "Could not read .orlumi/config.json", "not an object", KEEP] },
      { name: "not UTF-8", entry: { bytes: [0x7b, 0xff, 0x7d] }, text: null, notice: [CONFIG, "Could not read .orlumi/config.json", "not UTF-8 text", KEEP] },
      { name: "a folder", entry: { error: "not a regular file" }, text: null, notice: [CONFIG, "Could not read .orlumi/config.json", "not a regular file", LEAVE] },
      {
        name: "no permission",
        entry: { error: "Permission denied (os error 13)" },
        text: null,
        notice: [CONFIG, "Could not read .orlumi/config.json", "Permission denied (os error 13)", LEAVE],
      },
      {
        name: "one the program only reads",
        entry: { bytes: bytesOf("1") },
        use: "read only",
        text: null,
        notice: [CONFIG, "Could not read .orlumi/config.json", "not an object", "Defaults are used in its place until it is mended and the folder is opened again."],
      },
    ];
    for (const { name, entry, use, text, notice } of cases) {
      connect();
      if (entry) files.set(CONFIG, entry);
      expect(await readSettingsFile(CONFIG, objectJudge, use), name).toBe(text);
      expect(notices, name).toEqual(notice ? [notice] : []);
    }
  });

  it("says so once while the file stays as it is, and again when it breaks anew", async () => {
    put(CONFIG, '{"tabSize": 4,}');
    await readSettingsFile(CONFIG, objectJudge);
    await readSettingsFile(CONFIG, objectJudge);
    expect(notices).toHaveLength(1);
    expect(notices[0]![2]).toMatch(/^not valid JSON \(/);
    put(CONFIG, "{}");
    await readSettingsFile(CONFIG, objectJudge);
    put(CONFIG, "");
    await readSettingsFile(CONFIG, objectJudge);
    expect(notices.map((notice) => notice[2])).toEqual([notices[0]![2], "the file is empty"]);
  });

  it("names a file from the workspace's settings folder on", () => {
    expect(settingsFileLabel("/home/a/.orlumi/notes/.orlumi/ai/keys.json")).toBe(".orlumi/ai/keys.json");
    expect(settingsFileLabel("/x/y.json")).toBe("y.json");
    expect([1, 2, 3].map((n) => keptCopyPath(CONFIG, n))).toEqual([`${CONFIG}.bad`, `${CONFIG}.bad.2`, `${CONFIG}.bad.3`]);
  });
});

describe("writing a settings file", () => {
  it("writes a usable or missing file at once, keeping no copy", async () => {
    await readSettingsFile(CONFIG, objectJudge);
    await save(CONFIG, '{"tabSize": 8}');
    put("/notes/.orlumi/ai/config.json", '{"model": "m"}');
    await readSettingsFile("/notes/.orlumi/ai/config.json", objectJudge);
    await save("/notes/.orlumi/ai/config.json", '{"model": "n"}');
    expect([...files.keys()].sort()).toEqual(["/notes/.orlumi/ai/config.json", CONFIG]);
    expect(notices).toEqual([]);
  });

  it("keeps a broken file beside it, under a name no earlier copy holds, before the first write only", async () => {
    const broken = '{\n  "editor": {"tabSize": 4, "fontSize": 20,},\n  "tagColors": {"raga": "#aa0000"}\n}';
    put(CONFIG, broken);
    put(`${CONFIG}.bad`, "an earlier copy");
    files.set(`${CONFIG}.bad.2`, { error: "not a regular file" });
    expect(await readSettingsFile(CONFIG, objectJudge)).toBeNull();
    await save(CONFIG, '{"editor": {"tabSize": 2}}');
    expect(textAt(`${CONFIG}.bad.3`)).toBe(broken);
    expect(textAt(`${CONFIG}.bad`)).toBe("an earlier copy");
    expect(textAt(CONFIG)).toBe('{"editor": {"tabSize": 2}}');
    expect(notices.at(-1)).toEqual([CONFIG, "Kept .orlumi/config.json as config.json.bad.3", "It could not be read; the changed settings were written in its place."]);
    // From now on the file is the program's own: no more copies.
    await save(CONFIG, '{"editor": {"tabSize": 3}}');
    expect(files.has(`${CONFIG}.bad.4`)).toBe(false);
    expect(notices).toHaveLength(2);
  });

  it("keeps the bytes as they are, not UTF-8 ones included", async () => {
    files.set(CONFIG, { bytes: [0x7b, 0xff, 0xfe, 0x7d] });
    await readSettingsFile(CONFIG, objectJudge);
    await save(CONFIG, "{}");
    expect(files.get(`${CONFIG}.bad`)).toEqual({ bytes: [0x7b, 0xff, 0xfe, 0x7d] });
  });

  it("keeps one copy when writes come at once", async () => {
    put(CONFIG, "{,}");
    await readSettingsFile(CONFIG, objectJudge);
    await Promise.all([save(CONFIG, '{"a": 1}'), save(CONFIG, '{"a": 2}'), save(CONFIG, '{"a": 3}')]);
    expect(textAt(`${CONFIG}.bad`)).toBe("{,}");
    expect(files.has(`${CONFIG}.bad.2`)).toBe(false);
    expect(textAt(CONFIG)).toBe('{"a": 3}');
  });

  it("never writes over a file whose bytes cannot be read, or that cannot be kept, and says why", async () => {
    files.set(CONFIG, { error: "not a regular file" });
    await readSettingsFile(CONFIG, objectJudge);
    await expect(save(CONFIG, "{}")).rejects.toBe(".orlumi/config.json could not be read (not a regular file); it was left as it is");
    expect(files.get(CONFIG)).toEqual({ error: "not a regular file" });
    // Refused again on the next change; a later write still runs once it is allowed.
    await expect(save(CONFIG, "{}")).rejects.toMatch(/it was left as it is$/);

    const keys = "/notes/.orlumi/ai/keys.json";
    put(keys, '{"salt": 5}');
    await readSettingsFile(keys, () => "wrong salt");
    // A copy name that reads as missing but cannot be written: the write is refused.
    files.set(`${keys}.bad`, { error: MISSING });
    await expect(save(keys, "{}")).rejects.toBe(`.orlumi/ai/keys.json could not be kept beside it (${MISSING}); it was left as it is`);
    expect(textAt(keys)).toBe('{"salt": 5}');
    expect(writesOf.size).toBe(0);
  });

  it("writes a file that was unreadable once its bytes can be read, keeping them first; one that went away is just written", async () => {
    files.set(CONFIG, { error: "Permission denied (os error 13)" });
    await readSettingsFile(CONFIG, objectJudge);
    put(CONFIG, '{"tabSize": 4}');
    await save(CONFIG, "{}");
    expect(textAt(`${CONFIG}.bad`)).toBe('{"tabSize": 4}');

    const music = "/notes/.orlumi/carnatic/settings.json";
    put(music, "[");
    await readSettingsFile(music, objectJudge);
    files.delete(music);
    await save(music, "{}");
    expect(files.has(`${music}.bad`)).toBe(false);
    expect(textAt(music)).toBe("{}");
  });
});
