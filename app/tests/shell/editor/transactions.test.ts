import { EditorSelection, EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { goToLineSpec, insertAtCursorSpec, replaceSelectionSpec } from "../../../src/shell/editor/transactions";

const stateWith = (doc: string, anchor = 0, head = anchor) =>
  EditorState.create({ doc, selection: EditorSelection.single(anchor, head) });

describe("goToLineSpec", () => {
  const state = stateWith("one\ntwo\nthree");
  it.each([
    [0, 0],
    [1, 0],
    [2, 4],
    [3, 8],
    [99, 8],
  ])("line %i puts the cursor at %i", (line, at) => {
    const next = state.update(goToLineSpec(state, line)).state;
    expect(next.selection.main.empty).toBe(true);
    expect(next.selection.main.head).toBe(at);
  });
});

describe("inserting and replacing at the selection", () => {
  it("inserts at the head of a selected range and keeps the range's text", () => {
    // "bc" selected from right to left: the head is at 1.
    const state = stateWith("abcd", 3, 1);
    const next = state.update(insertAtCursorSpec(state, "XY")).state;
    expect(next.doc.toString()).toBe("aXYbcd");
    expect(next.selection.main.head).toBe(3);
  });

  it("replaces a selected range and puts the cursor after the text", () => {
    const state = stateWith("abcd", 1, 3);
    const next = state.update(replaceSelectionSpec(state, "XYZ")).state;
    expect(next.doc.toString()).toBe("aXYZd");
    expect(next.selection.main).toMatchObject({ anchor: 4, head: 4 });
  });

  // The editor stores "\r\n" as one line break: the cursor must land after the
  // stored text, also at the very end where a miscount throws.
  it.each([
    ["insert at the end", insertAtCursorSpec, stateWith("ab", 2), "x\r\ny", "abx\ny", 5],
    ["insert in the middle", insertAtCursorSpec, stateWith("ab", 1), "x\r\n", "ax\nb", 3],
    ["replace everything", replaceSelectionSpec, stateWith("abcd", 0, 4), "x\r\ny\r\n", "x\ny\n", 4],
  ])("counts Windows line breaks as the editor stores them: %s", (_name, spec, state, text, doc, head) => {
    const next = state.update(spec(state, text)).state;
    expect(next.doc.toString()).toBe(doc);
    expect(next.selection.main).toMatchObject({ anchor: head, head });
  });
});
