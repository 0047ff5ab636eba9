import { beforeEach, describe, expect, it } from "vitest";
import { defaultEditorPrefs } from "../../../src/shell/editor/prefs";
import {
  folderOpened,
  isCurrentOpening,
  keymapProblem,
  readWorkspaceConfig,
  resetWorkspace,
  setEditorPref,
  setTagColor,
  settingsLoaded,
  vaultFileEntry,
  workspaceConfigProblem,
  workspaceConfigRecord,
  workspaceState,
} from "../../../src/shell/workspace/model";

describe("readWorkspaceConfig", () => {
  it("gives the defaults for a missing or malformed record", () => {
    for (const answer of [null, undefined, "x", 3, [], {}]) {
      expect(readWorkspaceConfig(answer)).toEqual({ tagColors: {}, editorPrefs: defaultEditorPrefs });
    }
  });

  it("reads the editor record key by key", () => {
    const { editorPrefs } = readWorkspaceConfig({
      editor: {
        lineNumbers: 1,
        highlightWhitespace: "",
        rectangularSelection: true,
        theme: 5,
        fontSize: 0,
        fontFamily: "Georgia, serif",
        tabSize: 4,
        lineWrap: 0,
        modalEditing: "vim",
      },
    });
    expect(editorPrefs).toEqual({
      lineNumbers: true,
      highlightWhitespace: false,
      rectangularSelection: true,
      theme: "",
      fontSize: 16,
      fontFamily: "Georgia, serif",
      tabSize: 4,
      // Only an explicit false switches wrapping off.
      lineWrap: true,
      modalEditing: "vim",
    });
  });

  it("keeps only colour texts of the tag colours", () => {
    expect(readWorkspaceConfig({ tagColors: { music: "#ff0000", bad: 4 } }).tagColors).toEqual({ music: "#ff0000" });
  });
});

describe("the workspace store", () => {
  beforeEach(resetWorkspace);

  it("starts with no folder and the default preferences", () => {
    expect(workspaceState()).toEqual({
      vaultRoot: "",
      fileListing: [],
      settings: { tagColors: {}, editorPrefs: defaultEditorPrefs },
      generation: 0,
    });
  });

  it("keeps the folder across a settings load, and writes back what is in force", () => {
    folderOpened("/notes");
    settingsLoaded(readWorkspaceConfig({ tagColors: { music: "red" }, editor: { tabSize: 4 } }));
    setEditorPref("theme", "dark");
    expect(workspaceState().vaultRoot).toBe("/notes");
    expect(workspaceConfigRecord(workspaceState().settings)).toEqual({
      tagColors: { music: "red" },
      editor: { ...defaultEditorPrefs, tabSize: 4, theme: "dark" },
    });
  });

  it("never changes the defaults through a preference change", () => {
    setEditorPref("lineNumbers", true);
    expect(defaultEditorPrefs.lineNumbers).toBe(false);
    resetWorkspace();
    expect(workspaceState().settings.editorPrefs.lineNumbers).toBe(false);
  });
});

describe("the listing", () => {
  beforeEach(resetWorkspace);

  it("lists a note of the encrypted vault under its vault: address", () => {
    expect(
      vaultFileEntry({ rel: "diary/2024/day.md", title: "Day", excerpt: "x", modified: 12.5, tags: ["life"], status: "active", pinned: true }),
    ).toEqual({
      name: "day.md",
      path: "vault:diary/2024/day.md",
      rel: "diary/2024/day.md",
      modified: 12.5,
      title: "Day",
      excerpt: "x",
      tags: ["life"],
      status: "active",
      pinned: true,
      encrypted: true,
      tasksDone: 0,
      tasksTotal: 0,
    });
  });

  it.each([
    ["a backslash separates segments too", { rel: "win\\note.md" }, { name: "note.md" }],
    ["an empty last segment names the whole rel", { rel: "odd/" }, { name: "odd/" }],
    ["absent tags, status and pin", { rel: "a.md", tags: undefined, status: undefined, pinned: undefined }, { tags: [], status: null, pinned: false }],
  ])("%s", (_name, fields, expected) => {
    const dto = { title: "", excerpt: "", modified: 0, tags: [], status: null, pinned: false, ...fields };
    expect(vaultFileEntry(dto as never)).toMatchObject(expected);
  });

  it("tells an opening overtaken by a newer one", () => {
    const first = folderOpened("/a");
    const second = folderOpened("/b");
    expect([isCurrentOpening(first), isCurrentOpening(second)]).toEqual([false, true]);
    expect(workspaceState().vaultRoot).toBe("/b");
  });

  it("stores a chosen tag colour beside the preferences", () => {
    setTagColor("music", "#112233");
    expect(workspaceConfigRecord(workspaceState().settings).tagColors).toEqual({ music: "#112233" });
  });
});

describe("judging config.json and keymap.json as the back end reads them", () => {
  const defaults = {
    tagColors: {},
    editor: { lineNumbers: false, highlightWhitespace: false, rectangularSelection: false, theme: "", fontSize: 16, fontFamily: "", tabSize: 2, lineWrap: true, modalEditing: "" },
  };
  const answered = (editor: object, tagColors: object = {}) => ({ tagColors, editor: { ...defaults.editor, ...editor } });
  const WHOLE = "not a whole number from 0 to 4294967295";
  const REFUSED = "a value is not taken (a key given twice, or a number written with a fraction or an exponent)";

  it.each<[string, string, unknown, string | RegExp | null]>([
    ["the file the program writes", '{\n  "tagColors": {\n    "raga": "#aa0000"\n  },\n  "editor": {\n    "tabSize": 4\n  }\n}', answered({ tabSize: 4 }, { raga: "#aa0000" }), null],
    ["no file's worth of keys", "{}", defaults, null],
    ["an unknown key beside known ones", '{"zoom": [1], "editor": {"fontSize": 18}}', answered({ fontSize: 18 }), null],
    ["the array forms", '[{}, [true]]', answered({ lineNumbers: true }), null],
    ["a byte-order mark, which the back end skips", '\ufeff{"editor": {"tabSize": 4}}', answered({ tabSize: 4 }), null],
    ["a trailing comma", '{"editor": {"tabSize": 4,}}', defaults, /^not valid JSON \(.+\)$/],
    ["an empty file", "", defaults, "the file is empty"],
    ["a font size given as a text", '{"editor": {"fontSize": "20", "tabSize": 4}}', defaults, `"fontSize" is "20", ${WHOLE}`],
    ["a negative tab size", '{"editor": {"tabSize": -1}}', defaults, `"tabSize" is -1, ${WHOLE}`],
    ["a size past 32 bits", '{"editor": {"fontSize": 4294967296}}', defaults, `"fontSize" is 4294967296, ${WHOLE}`],
    ["null for a flag", '{"editor": {"lineWrap": null}}', defaults, '"lineWrap" is null, not true or false'],
    ["a number for a text", '{"editor": {"theme": 1}}', defaults, '"theme" is 1, not a text'],
    ["ten preferences in the array form", '{"editor": [false,false,false,"",16,"",2,true,"",1]}', defaults, '"editor" has 10 values, more than its 9 keys'],
    ["a colour that is no text", '{"tagColors": {"raga": 5}}', defaults, 'the colour of tag "raga" is 5, not a text'],
    ["colours that are no object", '{"tagColors": ["#aa0000"]}', defaults, '"tagColors" is ["#aa0000"], not an object'],
    ["null for the whole file", "null", defaults, "the file is null, not an object"],
    // What JSON.parse reads without a murmur but the back end refuses, which its answer of the defaults shows.
    ["18.0 for the font size", '{"editor": {"fontSize": 18.0}}', defaults, REFUSED],
    ["an exponent for the tab size", '{"editor": {"tabSize": 4e0}}', defaults, REFUSED],
    ["a key given twice", '{"editor": {"tabSize": 4}, "editor": {"tabSize": 4}}', defaults, REFUSED],
    ["a good file whose command failed", '{"editor": {"tabSize": 4}}', null, REFUSED],
  ])("%s", (_name, text, answer, problem) => {
    const found = workspaceConfigProblem(text, answer);
    if (problem instanceof RegExp) {
      expect(found).toMatch(problem);
    } else {
      expect(found).toBe(problem);
    }
  });

  it("takes a key map of texts only", () => {
    expect(keymapProblem('{"about": "Mod-j", "file.save": ""}')).toBeNull();
    expect(keymapProblem('\ufeff{"about": "Mod-j"}')).toBeNull();
    expect(keymapProblem('{"about": 1}')).toBe('"about" is 1, not a text');
    expect(keymapProblem('["Mod-j"]')).toBe('the file is ["Mod-j"], not an object');
    expect(keymapProblem('{"about": "Mod-j",}')).toMatch(/^not valid JSON/);
  });
});
