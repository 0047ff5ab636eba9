import { indentUnit } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { defaultEditorPrefs } from "../../../src/shell/editor/prefs";
import { prefsExtensions } from "../../../src/shell/editor/setup";

describe("prefsExtensions", () => {
  it.each([
    [0, 2],
    [4, 4],
  ])("tab size %i gives a tab width and indent unit of %i", (tabSize, width) => {
    const state = EditorState.create({ extensions: prefsExtensions({ ...defaultEditorPrefs, tabSize }) });
    expect(state.tabSize).toBe(width);
    expect(state.facet(indentUnit)).toBe(" ".repeat(width));
  });

  it("always allows multiple selections", () => {
    const state = EditorState.create({ extensions: prefsExtensions(defaultEditorPrefs) });
    expect(state.facet(EditorState.allowMultipleSelections)).toBe(true);
  });
});
