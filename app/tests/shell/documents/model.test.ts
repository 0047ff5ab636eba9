import { beforeEach, describe, expect, it } from "vitest";
import type { FileEntry } from "../../../src/backend/records";
import {
  applyingDocument,
  changesDiscarded,
  currentModified,
  documentState,
  editorTextChanged,
  isLatestOpening,
  noteClosed,
  noteOpened,
  noteSaved,
  openingStarted,
  pathbarText,
  resetDocuments,
  tabClosed,
  tabsCleared,
  tabTitle,
  tabTooltip,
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

describe("saving", () => {
  it("makes the saved text the base and clears the mark", () => {
    noteOpened("/n/a.md", "old");
    editorTextChanged();
    const { editCount } = documentState();
    noteSaved("/n/a.md", "new", editCount);
    expect(documentState()).toMatchObject({ lastLoadedText: "new" });
    expect(currentModified()).toBe(false);
  });

  it("keeps the mark when the user typed while the save was under way", () => {
    noteOpened("/n/a.md", "old");
    editorTextChanged();
    const { editCount } = documentState();
    editorTextChanged();
    noteSaved("/n/a.md", "new", editCount);
    expect(documentState().lastLoadedText).toBe("new");
    expect(currentModified()).toBe(true);
  });

  it("leaves the note now shown alone when another note was saved", () => {
    noteOpened("/n/a.md", "a");
    editorTextChanged();
    const { editCount } = documentState();
    // The save of a is under way; b is opened meanwhile (its changes were kept as a's mark).
    noteOpened("/n/b.md", "b");
    editorTextChanged();
    noteSaved("/n/a.md", "a saved", editCount);
    expect(documentState()).toMatchObject({ currentPath: "/n/b.md", lastLoadedText: "b" });
    expect([...documentState().dirtyPaths]).toEqual(["/n/b.md"]);
  });

  it("drops the changes of the shown note on discard", () => {
    noteOpened("/n/a.md", "a");
    editorTextChanged();
    changesDiscarded();
    expect(currentModified()).toBe(false);
  });

  it("remembers the line break of the note as loaded", () => {
    noteOpened("/n/crlf.md", "a\r\nb\r\n");
    expect(documentState().lineBreak).toBe("\r\n");
    noteOpened("/n/lf.md", "a\nb");
    expect(documentState().lineBreak).toBe("\n");
    noteClosed();
    expect(documentState()).toMatchObject({ currentPath: null, lastLoadedText: "", lineBreak: "\n" });
  });
});

describe("openings", () => {
  it("lets only the latest opening show its note", () => {
    const first = openingStarted();
    const second = openingStarted();
    expect(isLatestOpening(first)).toBe(false);
    expect(isLatestOpening(second)).toBe(true);
  });
});

describe("tabs", () => {
  const open = (...paths: string[]) => paths.forEach((path) => noteOpened(path, path));

  it.each<[string, string[], string, string, { wasCurrent: boolean; next: string | null }]>([
    ["the current middle tab opens the one to its right", ["a", "b", "c"], "b", "b", { wasCurrent: true, next: "c" }],
    ["the current last tab opens the one to its left", ["a", "b", "c"], "c", "c", { wasCurrent: true, next: "b" }],
    ["the only tab leaves none", ["a"], "a", "a", { wasCurrent: true, next: null }],
    ["another tab keeps the current note", ["a", "b", "c"], "a", "c", { wasCurrent: false, next: "b" }],
  ])("closing %s", (_name, tabs, current, closed, result) => {
    open(...tabs, current);
    expect(tabClosed(closed)).toEqual(result);
    expect(documentState().noteTabs).not.toContain(closed);
  });

  it("closes nothing for a path without a tab, and drops a closed tab's mark", () => {
    open("a", "b");
    editorTextChanged();
    expect(tabClosed("zzz")).toBeNull();
    tabClosed("b");
    expect(documentState().dirtyPaths.size).toBe(0);
  });

  it("clears tabs and marks when a folder opens, keeping the note in the editor", () => {
    open("a", "b");
    editorTextChanged();
    tabsCleared();
    expect(documentState()).toMatchObject({ noteTabs: [], currentPath: "b", lastLoadedText: "b" });
    expect(documentState().dirtyPaths.size).toBe(0);
  });

  it("titles a tab from the listing, else by its file name without .md", () => {
    const listing = [{ path: "/w/raga.md", title: "Raga notes" } as FileEntry];
    expect(tabTitle("/w/raga.md", listing)).toBe("Raga notes");
    expect(tabTitle("/elsewhere/Loose.MD", listing)).toBe("Loose");
    expect(tabTitle("vault:diary/day.md", listing)).toBe("day");
    expect(tabTooltip("Raga notes", 0)).toBe("Raga notes  (⌘1)");
    expect(tabTooltip("Tenth", 9)).toBe("Tenth");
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

