import { beforeEach, describe, expect, it } from "vitest";
import { defaultEditorPrefs } from "../../../src/shell/editor/prefs";
import {
  folderOpened,
  readWorkspaceConfig,
  resetWorkspace,
  setEditorPref,
  settingsLoaded,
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
    expect(workspaceState()).toEqual({ root: "", listing: [], settings: { tagColors: {}, editorPrefs: defaultEditorPrefs } });
  });

  it("keeps the folder across a settings load, and writes back what is in force", () => {
    folderOpened("/notes");
    settingsLoaded(readWorkspaceConfig({ tagColors: { music: "red" }, editor: { tabSize: 4 } }));
    setEditorPref("theme", "dark");
    expect(workspaceState().root).toBe("/notes");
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
