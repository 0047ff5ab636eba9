import { describe, expect, it } from "vitest";
import {
  defaultEditorPrefs,
  effectiveFontSize,
  effectiveTabSize,
  modalKeymapOf,
  numberFieldValue,
  readEditorPrefs,
  readWorkspaceConfig,
} from "../src/shell/prefs";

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
    expect(readEditorPrefs({ lineWrap: false }).lineWrap).toBe(false);
    expect(readEditorPrefs({ tabSize: -3, fontSize: "20" })).toMatchObject({ tabSize: 2, fontSize: 16 });
  });

  it("keeps only colour texts of the tag colours", () => {
    expect(readWorkspaceConfig({ tagColors: { music: "#ff0000", bad: 4 } }).tagColors).toEqual({ music: "#ff0000" });
  });
});

describe("preferences in force", () => {
  it("counts a stored 0 as the default size", () => {
    const prefs = { ...defaultEditorPrefs, fontSize: 0, tabSize: 0 };
    expect(effectiveFontSize(prefs)).toBe(16);
    expect(effectiveTabSize(prefs)).toBe(2);
  });

  it.each([
    ["vim", "vim"],
    ["emacs", "emacs"],
    ["VIM", null],
    ["", null],
  ])("modal editing %s gives %s", (word, keymap) => {
    expect(modalKeymapOf({ ...defaultEditorPrefs, modalEditing: word })).toBe(keymap);
  });
});

describe("numberFieldValue", () => {
  it.each([
    ["50", 16, 10, 32, 32],
    ["letters", 16, 10, 32, 16],
    ["0", 2, 1, 8, 1],
    ["12px", 16, 10, 32, 12],
    ["", 2, 1, 8, 2],
    ["4", 2, 1, 8, 4],
  ])("%s with default %i in %i..%i gives %i", (text, fallback, min, max, value) => {
    expect(numberFieldValue(text, fallback, min, max)).toBe(value);
  });
});
