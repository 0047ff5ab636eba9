import { Text } from "@codemirror/state";
import { beforeEach, describe, expect, it } from "vitest";
import type { FileEntry } from "../../../src/backend/records";
import {
  applyingDocument,
  changesDiscarded,
  currentModified,
  documentState,
  editorTextChanged,
  isEnvelopeText,
  isLatestOpening,
  mainNoteRewritten,
  mainNoteWritten,
  newNoteFolder,
  newNotePath,
  noteClosed,
  noteLocked,
  noteUnlocked,
  noteOpened,
  noteSaved,
  openingStarted,
  pathbarText,
  resetDocuments,
  savedTextMatcher,
  tabClosed,
  tabsCleared,
  tabTitle,
  tabTooltip,
  unlockedTextSaved,
  unusedUnlocked,
} from "../../../src/shell/documents/model";

beforeEach(resetDocuments);

describe("the document store", () => {
  it("marks the current note modified on an edit, but not while the shell replaces the text", () => {
    editorTextChanged(false);
    expect(documentState().dirtyPaths.size).toBe(0);
    noteOpened("/n/a.md", "# A\n");
    applyingDocument(() => editorTextChanged(false));
    expect(documentState().dirtyPaths.has("/n/a.md")).toBe(false);
    editorTextChanged(false);
    expect([...documentState().dirtyPaths]).toEqual(["/n/a.md"]);
  });

  it("opens a note once per tab, as unmodified, keeping others' changes", () => {
    noteOpened("/n/a.md", "a");
    editorTextChanged(false);
    noteOpened("/n/b.md", "b");
    editorTextChanged(false);
    noteOpened("/n/a.md", "a again");
    expect(documentState()).toMatchObject({ currentPath: "/n/a.md", lastLoadedText: "a again", noteTabs: ["/n/a.md", "/n/b.md"] });
    expect([...documentState().dirtyPaths]).toEqual(["/n/b.md"]);
  });

  it("takes the mark away when an edit brings the text back to the saved one, and the conflict with it", () => {
    noteOpened("/n/a.md", "# A\n");
    expect(editorTextChanged(false)).toBe(true);
    expect(editorTextChanged(false)).toBe(false);
    mainNoteRewritten("/n/a.md", "# A\n", false, false);
    expect(documentState().conflicted).toBe(true);
    expect(editorTextChanged(true)).toBe(true);
    expect(currentModified()).toBe(false);
    expect(documentState().conflicted).toBe(false);
    expect(editorTextChanged(true)).toBe(false);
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
    editorTextChanged(false);
    const { editCount } = documentState();
    noteSaved("/n/a.md", "new", editCount);
    expect(documentState()).toMatchObject({ lastLoadedText: "new" });
    expect(currentModified()).toBe(false);
  });

  it("keeps the mark when the user typed while the save was under way", () => {
    noteOpened("/n/a.md", "old");
    editorTextChanged(false);
    const { editCount } = documentState();
    editorTextChanged(false);
    noteSaved("/n/a.md", "new", editCount);
    expect(documentState().lastLoadedText).toBe("new");
    expect(currentModified()).toBe(true);
  });

  it("marks the note when typing during the save undid the edit it took: the disk holds that edit", () => {
    noteOpened("/n/a.md", "old");
    editorTextChanged(false);
    const { editCount } = documentState();
    editorTextChanged(true);
    expect(currentModified()).toBe(false);
    noteSaved("/n/a.md", "old!", editCount);
    expect(currentModified()).toBe(true);
  });

  it("leaves the note now shown alone when another note was saved", () => {
    noteOpened("/n/a.md", "a");
    editorTextChanged(false);
    const { editCount } = documentState();
    // The save of a is under way; b is opened meanwhile (its changes were kept as a's mark).
    noteOpened("/n/b.md", "b");
    editorTextChanged(false);
    noteSaved("/n/a.md", "a saved", editCount);
    expect(documentState()).toMatchObject({ currentPath: "/n/b.md", lastLoadedText: "b" });
    expect([...documentState().dirtyPaths]).toEqual(["/n/b.md"]);
  });

  it("drops the changes of the shown note on discard", () => {
    noteOpened("/n/a.md", "a");
    editorTextChanged(false);
    changesDiscarded();
    expect(currentModified()).toBe(false);
  });

  it("forgets the note's text once no note is shown", () => {
    noteOpened("/n/crlf.md", "a\r\nb\r\n");
    noteClosed();
    expect(documentState()).toMatchObject({ currentPath: null, lastLoadedText: "" });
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
    editorTextChanged(false);
    expect(tabClosed("zzz")).toBeNull();
    tabClosed("b");
    expect(documentState().dirtyPaths.size).toBe(0);
  });

  it("clears tabs and marks when a folder opens, keeping the note in the editor with its unsaved changes", () => {
    open("a", "b");
    editorTextChanged(false);
    open("b");
    expect(tabsCleared()).toEqual(["a", "b"]);
    expect(documentState()).toMatchObject({ noteTabs: [], currentPath: "b", lastLoadedText: "b" });
    expect(documentState().dirtyPaths.size).toBe(0);
    // Typed while the folder was read: the editor's text is still unsaved.
    open("c");
    editorTextChanged(false);
    tabsCleared();
    expect(currentModified()).toBe(true);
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


describe("a note written elsewhere while the main editor holds it", () => {
  const loaded = "# A\n\nbody\n";
  const written = "---\ntags: [x]\n---\n\n# A\n\nbody\n";

  it("shows the written text when the editor had nothing unsaved, and takes it as the base", () => {
    noteOpened("/n/a.md", loaded);
    expect(mainNoteWritten("/n/a.md", written, loaded)).toBe(written);
    expect(documentState()).toMatchObject({ lastLoadedText: written, conflicted: false });
    expect(currentModified()).toBe(false);
  });

  it("carries unsaved changes over onto it; the note stays modified", () => {
    noteOpened("/n/a.md", loaded);
    editorTextChanged(false);
    expect(mainNoteWritten("/n/a.md", written, `${loaded}more`)).toBe(`${written}more`);
    expect(documentState()).toMatchObject({ lastLoadedText: written, conflicted: false });
    expect(currentModified()).toBe(true);
  });

  it("keeps overlapping changes and marks the note, until a save or a discard", () => {
    noteOpened("/n/a.md", loaded);
    editorTextChanged(false);
    expect(mainNoteWritten("/n/a.md", `${loaded}theirs`, `${loaded}mine`)).toBeNull();
    expect(documentState()).toMatchObject({ lastLoadedText: `${loaded}theirs`, conflicted: true });
    noteSaved("/n/a.md", `${loaded}mine`, documentState().editCount);
    expect(documentState().conflicted).toBe(false);
    mainNoteRewritten("/n/a.md", documentState().lastLoadedText, false, false);
    expect(documentState().conflicted).toBe(true);
    changesDiscarded();
    expect(documentState().conflicted).toBe(false);
  });

  it("leaves another note alone", () => {
    noteOpened("/n/b.md", "b");
    expect(mainNoteWritten("/n/a.md", written, "b")).toBeNull();
    mainNoteRewritten("/n/a.md", written, false, false);
    expect(documentState()).toMatchObject({ lastLoadedText: "b", conflicted: false });
  });
});

describe("a note rewritten by a metadata change while the main editor holds it", () => {
  const rewritten = "---\npinned: true\n---\n";

  it.each<[string, boolean, boolean, { dirty: boolean; conflicted: boolean }]>([
    ["shows the rewritten text: unmodified", true, true, { dirty: false, conflicted: false }],
    ["took the change over its unsaved edits: still modified", true, false, { dirty: true, conflicted: false }],
    ["could not take it: modified, and its next save asks", false, false, { dirty: true, conflicted: true }],
  ])("takes the rewritten text as its base; %s", (_case, followed, showsBase, expected) => {
    noteOpened("/n/a.md", "---\n---\n");
    mainNoteRewritten("/n/a.md", rewritten, followed, showsBase);
    expect(documentState().lastLoadedText).toBe(rewritten);
    expect({ dirty: currentModified(), conflicted: documentState().conflicted }).toEqual(expected);
  });
});

describe("unlocked protected notes", () => {
  it("keep their text while unlocked, following their saves, and forget it when locked", () => {
    unlockedTextSaved("/n/s.md", "not unlocked: nothing kept");
    expect(documentState().unlockedNotes.size).toBe(0);
    noteUnlocked("/n/s.md", "plain");
    unlockedTextSaved("/n/s.md", "saved");
    expect(documentState().unlockedNotes.get("/n/s.md")).toBe("saved");
    noteLocked("/n/s.md");
    expect(documentState().unlockedNotes.has("/n/s.md")).toBe(false);
  });

  it.each<[string, string[], string | null, string | null, boolean]>([
    ["open nowhere", [], null, null, true],
    ["in a tab", ["/n/s.md"], "/n/other.md", null, false],
    ["in the main editor without a tab", [], "/n/s.md", null, false],
    ["in the split editor", [], null, "/n/s.md", false],
  ])("may be locked when %s", (_case, tabs, current, split, unused) => {
    noteUnlocked("/n/s.md", "plain");
    for (const tab of tabs) {
      noteOpened(tab, "plain");
    }
    if (current !== null) {
      noteOpened(current, "text");
    }
    if (current === "/n/s.md" || tabs.length === 0) {
      tabsCleared();
    }
    expect(unusedUnlocked("/n/s.md", split)).toBe(unused);
    expect(unusedUnlocked("/n/plain.md", null)).toBe(false);
  });

  it("are told from an envelope's text, which is never a note", () => {
    expect(["ORLUMI-ENC:v3n:abc", "ORLUMI-ENC:v1:abc", "# ORLUMI-ENC:", " ORLUMI-ENC:"].map(isEnvelopeText)).toEqual([true, true, false, false]);
  });
});

describe("new notes", () => {
  it.each([
    ["/notes", "/elsewhere/a.md", "/notes"],
    ["", "/elsewhere/sub/a.md", "/elsewhere/sub"],
    ["", "C:\\notes\\a.md", "C:\\notes"],
    ["", "a.md", ""],
    ["", null, ""],
  ])("in folder %j with note %j are suggested in %j", (root, current, folder) => {
    expect(newNoteFolder(root, current)).toBe(folder);
  });

  it("are suggested as <stem>-<milliseconds>.md, bare without a folder", () => {
    expect(newNotePath("/notes", "untitled", 1700000000000)).toBe("/notes/untitled-1700000000000.md");
    expect(newNotePath("", "kriti.vatapi", 5)).toBe("kriti.vatapi-5.md");
  });
});

describe("savedTextMatcher", () => {
  const doc = (text: string) => Text.of(text.split(/\r\n?|\n/));
  /** The document `base` with `insert` put at `at`. */
  const typed = (base: Text, at: number, insert: string) => base.replace(at, at, doc(insert));

  it.each<[string, string, string, boolean]>([
    ["the same text", "# A\nbody\n", "# A\nbody\n", true],
    ["line breaks aside", "# A\nbody", "# A\r\nbody", true],
    ["one letter more", "# A\nbody!", "# A\nbody", false],
    ["the same length, another letter", "# A\nbodY", "# A\nbody", false],
    ["a line break more", "# A\nbody\n", "# A\nbody", false],
    ["nothing against text", "", "x", false],
  ])("%s: %j against %j matches %s", (_case, shown, saved, matches) => {
    expect(savedTextMatcher()(doc(shown), saved)).toBe(matches);
  });

  it("sees an edit typed back as the saved text, and each new saved text as itself", () => {
    const matches = savedTextMatcher();
    const saved = "# A\n" + "line\n".repeat(2000);
    const loaded = doc(saved);
    expect(matches(loaded, saved)).toBe(true);
    const edited = typed(loaded, 3, "x");
    expect(matches(edited, saved)).toBe(false);
    const back = edited.replace(3, 4, Text.empty);
    expect(matches(back, saved)).toBe(true);
    // Saved with the edit: the editor's text before it is now a change.
    expect(matches(back, saved.slice(0, 3) + "x" + saved.slice(3))).toBe(false);
    expect(matches(edited, saved.slice(0, 3) + "x" + saved.slice(3))).toBe(true);
  });
});
