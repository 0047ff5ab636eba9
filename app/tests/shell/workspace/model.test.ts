import { beforeEach, describe, expect, it } from "vitest";
import { defaultEditorPrefs } from "../../../src/shell/editor/prefs";
import {
  folderOpened,
  isCurrentOpening,
  readWorkspaceConfig,
  resetWorkspace,
  setEditorPref,
  setTagColor,
  settingsLoaded,
  vaultFileEntry,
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
