import { describe, expect, it } from "vitest";
import {
  defaultEditorPrefs,
  effectiveFontSize,
  effectiveTabSize,
  modalKeymapOf,
  numberFieldValue,
  readEditorPrefs,
} from "../../../src/shell/editor/prefs";

describe("readEditorPrefs", () => {
  it("switches wrapping off only for an explicit false and keeps sizes positive", () => {
    expect(readEditorPrefs({ lineWrap: false }).lineWrap).toBe(false);
    expect(readEditorPrefs({ tabSize: -3, fontSize: "20" })).toMatchObject({ tabSize: 2, fontSize: 16 });
    expect(readEditorPrefs(null)).toEqual(defaultEditorPrefs);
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
