import { beforeEach, describe, expect, it } from "vitest";
import {
  applyingDocument,
  documentState,
  editorTextChanged,
  noteOpened,
  pathbarText,
  resetDocuments,
} from "../../../src/shell/documents/model";

beforeEach(resetDocuments);

describe("the document store", () => {
  it("marks the current note modified on an edit, but not while the shell replaces the text", () => {
    editorTextChanged();
    expect(documentState().dirtyPaths.size).toBe(0);
    noteOpened("/n/a.md", "# A\n");
    applyingDocument(() => editorTextChanged());
    expect(documentState().dirtyPaths.has("/n/a.md")).toBe(false);
    editorTextChanged();
    expect([...documentState().dirtyPaths]).toEqual(["/n/a.md"]);
  });

  it("opens a note once per tab, as unmodified, keeping others' changes", () => {
    noteOpened("/n/a.md", "a");
    editorTextChanged();
    noteOpened("/n/b.md", "b");
    editorTextChanged();
    noteOpened("/n/a.md", "a again");
    expect(documentState()).toMatchObject({ currentPath: "/n/a.md", lastLoadedText: "a again", noteTabs: ["/n/a.md", "/n/b.md"] });
    expect([...documentState().dirtyPaths]).toEqual(["/n/b.md"]);
  });

  it("ends the shell's replacement even when it throws", () => {
    expect(() =>
      applyingDocument(() => {
        throw new Error("dispatch failed");
      }),
    ).toThrow("dispatch failed");
    expect(documentState().applyingDocument).toBe(false);
  });
});

describe("pathbarText", () => {
  it.each([
    [null, "", "No file open"],
    [null, "/notes", "/notes  · no file open"],
    ["/notes/a.md", "/notes", "/notes/a.md"],
    ["vault:journal/day.md", "/notes", "journal/day.md  · encrypted"],
  ])("%j in %j reads %j", (path, root, text) => {
    expect(pathbarText(path, root)).toBe(text);
  });
});

