import { beforeEach, describe, expect, it } from "vitest";
import {
  isLatestSplitOpening,
  pickerRows,
  resetSplit,
  splitClosed,
  splitEdited,
  splitLoading,
  splitNoteRewritten,
  splitNoteWritten,
  splitOpened,
  splitOpeningStarted,
  splitSaved,
  splitState,
} from "../../../src/shell/split/model";
import { fileEntry } from "../entries";

beforeEach(resetSplit);

describe("the split editor's store", () => {
  it("marks its note modified on the user's first edit, never while the page replaces the text", () => {
    expect(splitEdited(false)).toBe(false);
    splitOpened("/n/b.md", "b\r\n");
    expect(splitState()).toMatchObject({ path: "/n/b.md", loadedText: "b\r\n", dirty: false });
    splitLoading(() => expect(splitEdited(false)).toBe(false));
    expect(splitState().dirty).toBe(false);
    expect(splitEdited(false)).toBe(true);
    expect(splitEdited(false)).toBe(false);
    expect(splitState().dirty).toBe(true);
  });

  it("takes the mark away when an edit brings the text back to the saved one", () => {
    splitOpened("/n/b.md", "b");
    splitEdited(false);
    splitNoteWritten("/n/b.md", "b theirs", "b mine");
    expect(splitState()).toMatchObject({ dirty: true, conflicted: true });
    expect(splitEdited(true)).toBe(true);
    expect(splitState()).toMatchObject({ dirty: false, conflicted: false });
    expect(splitEdited(true)).toBe(false);
  });

  it("applies a save to the note saved only, and keeps the mark when typing went on meanwhile", () => {
    splitOpened("/n/b.md", "b");
    splitEdited(false);
    const { editCount } = splitState();
    splitEdited(false);
    splitSaved("/n/b.md", "b saved", editCount);
    expect(splitState()).toMatchObject({ loadedText: "b saved", dirty: true });
    splitSaved("/n/b.md", "b again", splitState().editCount);
    expect(splitState().dirty).toBe(false);
    splitOpened("/n/c.md", "c");
    splitSaved("/n/b.md", "late answer", splitState().editCount);
    expect(splitState()).toMatchObject({ path: "/n/c.md", loadedText: "c" });
  });

  it("follows its note written elsewhere, and asks before a save over changes that overlap", () => {
    splitOpened("/n/b.md", "# B\n");
    expect(splitNoteWritten("/n/b.md", "# B\nmain\n", "# B\n")).toBe("# B\nmain\n");
    splitEdited(false);
    expect(splitNoteWritten("/n/b.md", "# B!\nmain\n", "# B\nmain\nsplit")).toBe("# B!\nmain\nsplit");
    expect(splitState()).toMatchObject({ loadedText: "# B!\nmain\n", dirty: true, conflicted: false });
    expect(splitNoteWritten("/n/b.md", "# B!\nmain\nother", "# B!\nmain\nsplit")).toBeNull();
    expect(splitState()).toMatchObject({ loadedText: "# B!\nmain\nother", conflicted: true });
    splitSaved("/n/b.md", "# B!\nmain\nsplit", splitState().editCount);
    expect(splitState().conflicted).toBe(false);
    expect(splitNoteWritten("/n/other.md", "y", "x")).toBeNull();
  });

  it("takes a metadata change's rewrite as its base, modified unless it shows it, asking next time where it kept its own text", () => {
    splitOpened("/n/b.md", "# B\n");
    splitNoteRewritten("/n/b.md", "---\npinned: true\n---\n\n# B\n", true, true);
    expect(splitState()).toMatchObject({ loadedText: "---\npinned: true\n---\n\n# B\n", dirty: false, conflicted: false });
    splitNoteRewritten("/n/b.md", "rewritten", true, false);
    expect(splitState()).toMatchObject({ loadedText: "rewritten", dirty: true, conflicted: false });
    splitNoteRewritten("/n/b.md", "again", false, false);
    expect(splitState()).toMatchObject({ loadedText: "again", dirty: true, conflicted: true });
    splitNoteRewritten("/n/other.md", "y", true, true);
    expect(splitState().loadedText).toBe("again");
  });

  it("lets only the latest opening show, and closes to no note", () => {
    const first = splitOpeningStarted();
    const second = splitOpeningStarted();
    expect([isLatestSplitOpening(first), isLatestSplitOpening(second)]).toEqual([false, true]);
    splitOpened("/n/b.md", "b");
    splitEdited(false);
    expect(splitClosed()).toBe("/n/b.md");
    expect(splitState()).toMatchObject({ path: null, dirty: false, loadedText: "" });
    expect(splitClosed()).toBeNull();
  });
});

describe("the split's note picker", () => {
  const listing = [
    fileEntry("ragas/Kalyani.md", { title: "Kalyani" }),
    fileEntry("Untitled.md", { title: "" }),
    fileEntry("talas/Adi.md", { title: "Adi tala" }),
  ];

  it.each([
    ["", ["Kalyani", "Untitled.md", "Adi tala"]],
    ["TALA", ["Adi tala"]],
    ["i ragas", ["Kalyani"]],
    ["untitled", ["Untitled.md"]],
    ["zzz", []],
  ])("filters by title and rel %j", (filter, titles) => {
    expect(pickerRows(listing, filter).map((row) => row.title)).toEqual(titles);
  });

  it("carries each note's path and rel", () => {
    expect(pickerRows(listing, "adi")).toEqual([{ path: "/w/talas/Adi.md", title: "Adi tala", rel: "talas/Adi.md" }]);
  });
});
