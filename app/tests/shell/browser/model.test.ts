import { beforeEach, describe, expect, it } from "vitest";
import type { FileEntry } from "../../../src/backend/records";
import {
  browserReset,
  browserState,
  buildFolderTree,
  chipTextColour,
  filteredNotes,
  folderExpanded,
  folderSelected,
  folderToggled,
  hexColour,
  matchCountText,
  menuTargets,
  nextSortMode,
  notesListed,
  rangeSelected,
  relativeTime,
  resetBrowser,
  searchAnswered,
  searchEnded,
  searchQuery,
  searchScopeText,
  searchStarted,
  selectionCleared,
  selectionToggled,
  sortNotes,
  statusChosen,
  statusOf,
  tagColor,
  tagCounts,
  treeRebuilt,
  visibleFolders,
  type NoteFilters,
} from "../../../src/shell/browser/model";
import { fileEntry } from "../entries";

const compare = (a: string, b: string): number => a.localeCompare(b);

const entry = fileEntry;

const noFilters: NoteFilters = { folderScope: "", pinnedOnly: false, statusFilter: null, tagFilter: null };

describe("the folder tree", () => {
  const listing = [entry("top.md"), entry("a/one.md"), entry("a/b/two.md"), entry("a/b/three.md"), entry("Z/four.md"), entry("c/five.md")];

  it("counts every note in its folder and all folders above it", () => {
    const root = buildFolderTree(listing);
    expect(root.count).toBe(6);
    expect(root.files.map((file) => file.rel)).toEqual(["top.md"]);
    const a = root.dirs.get("a")!;
    expect([a.count, a.dirs.get("b")!.count]).toEqual([3, 2]);
    expect(a.dirs.get("b")!.rel).toBe("a/b");
    expect(a.files.map((file) => file.rel)).toEqual(["a/one.md"]);
  });

  it("shows the top-level folders in name order, children only while expanded", () => {
    const root = buildFolderTree(listing);
    const rows = () => visibleFolders(root, compare).map(({ node, depth }) => `${depth}:${node.rel}`);
    expect(rows()).toEqual(["0:a", "0:c", "0:Z"]);
    root.dirs.get("a")!.expanded = true;
    expect(rows()).toEqual(["0:a", "1:a/b", "0:c", "0:Z"]);
  });

  it("starts collapsed again when the listing is rebuilt", () => {
    resetBrowser();
    treeRebuilt(listing);
    folderExpanded("a/b");
    folderToggled("a");
    expect(browserState().folderTree.dirs.get("a")!.expanded).toBe(true);
    folderToggled("a");
    expect(browserState().folderTree.dirs.get("a")!.expanded).toBe(false);
    folderToggled("a");
    treeRebuilt(listing);
    expect(browserState().folderTree.dirs.get("a")!.expanded).toBe(false);
    // A folder that is gone changes nothing.
    folderToggled("gone/away");
  });
});

describe("the note list's filters and order", () => {
  const listing = [
    entry("top.md", { tags: ["music"], status: "active" }),
    entry("a/one.md", { pinned: true, status: "active" }),
    entry("a/b/two.md", { tags: ["music", "raga"], status: "dropped" }),
    entry("ab/three.md", { tags: ["raga"] }),
  ];
  const rels = (entries: FileEntry[]) => entries.map((item) => item.rel);

  it.each<[string, Partial<NoteFilters>, string[]]>([
    ["nothing", {}, ["top.md", "a/one.md", "a/b/two.md", "ab/three.md"]],
    ["a folder and its subfolders, not a folder sharing its start", { folderScope: "a" }, ["a/one.md", "a/b/two.md"]],
    ["a subfolder", { folderScope: "a/b" }, ["a/b/two.md"]],
    ["pinned notes", { pinnedOnly: true }, ["a/one.md"]],
    ["a status", { statusFilter: "active" }, ["top.md", "a/one.md"]],
    ["a tag", { tagFilter: "raga" }, ["a/b/two.md", "ab/three.md"]],
    ["all at once", { folderScope: "a", statusFilter: "dropped", tagFilter: "music" }, ["a/b/two.md"]],
  ])("filters by %s", (_name, filters, expected) => {
    expect(rels(filteredNotes(listing, { ...noFilters, ...filters }))).toEqual(expected);
  });

  it("orders by title, oldest or newest, pinned notes first in each", () => {
    const notes = [
      entry("b.md", { title: "beta", modified: 30 }),
      entry("a.md", { title: "Alpha", modified: 10, pinned: true }),
      entry("d.md", { title: "delta", modified: 20 }),
      entry("c.md", { title: "Charlie", modified: 40, pinned: true }),
    ];
    expect(sortNotes(notes, "title", compare).map((note) => note.title)).toEqual(["Alpha", "Charlie", "beta", "delta"]);
    expect(sortNotes(notes, "modified", compare).map((note) => note.modified)).toEqual([40, 10, 30, 20]);
    expect(sortNotes(notes, "oldest", compare).map((note) => note.modified)).toEqual([10, 40, 20, 30]);
    // A copy: the listing keeps its order.
    expect(notes.map((note) => note.rel)).toEqual(["b.md", "a.md", "d.md", "c.md"]);
  });

  it("cycles the sort modes and clears a status chosen again", () => {
    expect([nextSortMode("modified"), nextSortMode("title"), nextSortMode("oldest")]).toEqual(["title", "oldest", "modified"]);
    resetBrowser();
    statusChosen("active");
    expect(browserState().statusFilter).toBe("active");
    statusChosen("dropped");
    expect(browserState().statusFilter).toBe("dropped");
    statusChosen("dropped");
    expect(browserState().statusFilter).toBeNull();
    expect(statusOf("on-hold")?.label).toBe("On Hold");
    expect(statusOf("someday")).toBeUndefined();
  });
});

describe("relativeTime", () => {
  const now = 1_700_000_000;
  const format = (ms: number) => `date ${ms / 1000}`;
  it.each([
    [0, ""],
    [now - 5, "just now"],
    [now - 90, "1m ago"],
    [now - 3599, "59m ago"],
    [now - 3600, "1h ago"],
    [now - 86399, "23h ago"],
    [now - 3 * 86400, "3d ago"],
    [now - 7 * 86400 + 1, "6d ago"],
    [now - 10 * 86400, `date ${now - 10 * 86400}`],
  ])("%d reads %j", (time, text) => {
    expect(relativeTime(time, now, format)).toBe(text);
  });
});

describe("selecting cards", () => {
  const visible = ["a", "b", "c", "d", "e"].map((name) => entry(`${name}.md`));
  const selected = () => [...browserState().selection.paths].sort();

  beforeEach(() => {
    resetBrowser();
    notesListed(visible);
  });

  it("Shift-click without an anchor selects the clicked card; a second one extends from there", () => {
    rangeSelected(visible[2]!);
    expect(selected()).toEqual(["/w/c.md"]);
    rangeSelected(visible[4]!);
    expect(selected()).toEqual(["/w/c.md", "/w/d.md", "/w/e.md"]);
    rangeSelected(visible[0]!);
    expect(selected()).toEqual(["/w/a.md", "/w/b.md", "/w/c.md", "/w/d.md", "/w/e.md"]);
  });

  it("Ctrl-click toggles a card and anchors the next range there", () => {
    selectionToggled("/w/b.md");
    selectionToggled("/w/d.md");
    selectionToggled("/w/b.md");
    expect(selected()).toEqual(["/w/d.md"]);
    expect(browserState().selection.anchor).toBe(1);
    rangeSelected(visible[2]!);
    expect(selected()).toEqual(["/w/b.md", "/w/c.md", "/w/d.md"]);
    selectionCleared();
    expect(browserState().selection).toEqual({ paths: new Set(), anchor: -1 });
  });

  it("aims the context menu at the whole selection only from one of several selected cards", () => {
    selectionToggled("/w/e.md");
    selectionToggled("/w/b.md");
    const { selection } = browserState();
    expect(menuTargets(visible[4]!, selection, visible).map((item) => item.rel)).toEqual(["b.md", "e.md"]);
    expect(menuTargets(visible[0]!, selection, visible)).toEqual([visible[0]]);
    selectionToggled("/w/b.md");
    expect(menuTargets(visible[4]!, browserState().selection, visible)).toEqual([visible[4]]);
  });
});

describe("tags and their colours", () => {
  it("gives a tag the same colour everywhere, unless the workspace chose one", () => {
    expect(tagColor("a", {})).toBe("hsl(97 55% 48%)");
    // 31 × 97 + 98 = 3105, and 3105 mod 360 = 225.
    expect(tagColor("ab", {})).toBe("hsl(225 55% 48%)");
    // The hash wraps at 2^32: long tags stay within the hue circle.
    expect(tagColor("a-long-tag-that-overflows-the-hash", {})).toMatch(/^hsl\((\d|[1-9]\d|[12]\d\d|3[0-5]\d) 55% 48%\)$/);
    expect(tagColor("music", { music: "#ff0000" })).toBe("#ff0000");
    expect(tagColor("music", { music: "" })).toBe(tagColor("music", {}));
    expect(tagColor("constructor", {})).toMatch(/^hsl\(/);
  });

  it("starts the colour chooser only from a six-digit hex colour, and keeps chip text readable", () => {
    expect([hexColour("#A1b2C3"), hexColour("#abc"), hexColour("red"), hexColour(undefined)]).toEqual(["#A1b2C3", null, null, null]);
    expect(chipTextColour("#ffff00")).toBe("#14212e");
    expect(chipTextColour("#203040")).toBe("#ffffff");
    expect(chipTextColour("hsl(97 55% 48%)")).toBe("#ffffff");
  });

  it("counts each tag once per note, in name order", () => {
    const listing = [entry("a.md", { tags: ["raga", "music", "raga"] }), entry("b.md", { tags: ["Music"] }), entry("c.md", { tags: ["music"] })];
    expect(tagCounts(listing, compare)).toEqual([
      { tag: "music", count: 2 },
      { tag: "Music", count: 1 },
      { tag: "raga", count: 1 },
    ]);
    expect(tagCounts([entry("x.md")], compare)).toEqual([]);
  });
});

describe("the search", () => {
  beforeEach(resetBrowser);

  it("needs two characters after trimming", () => {
    expect([searchQuery("  a "), searchQuery("😀"), searchQuery(" ab "), searchQuery("ré")]).toEqual([null, null, "ab", "ré"]);
  });

  it("writes the scope line and the match count in the singular for one", () => {
    expect([searchScopeText(0), searchScopeText(1), searchScopeText(2)]).toEqual(["Search — 0 files", "Search — 1 file", "Search — 2 files"]);
    expect([matchCountText(1), matchCountText(3)]).toEqual(["1 match", "3 matches"]);
  });

  it("shows only the newest search's answer, and none after the search ended", () => {
    const hit = { path: "/w/a.md", rel: "a.md", title: "A", line: 1, preview: "", count: 1 };
    const older = searchStarted();
    const newer = searchStarted();
    expect(searchAnswered(newer, [hit])).toBe(true);
    expect(searchAnswered(older, [])).toBe(false);
    expect(browserState().searchResults).toEqual([hit]);

    const running = searchStarted();
    searchEnded();
    expect(searchAnswered(running, [hit])).toBe(false);
    expect(browserState().searchResults).toBeNull();

    const beforeFolder = searchStarted();
    folderSelected("a");
    expect(searchAnswered(beforeFolder, [hit])).toBe(false);
    const beforeOpening = searchStarted();
    browserReset();
    expect(searchAnswered(beforeOpening, [hit])).toBe(false);
  });

  it("goes back to All Notes without filters when a folder opens, keeping the selection", () => {
    notesListed([entry("a.md")]);
    selectionToggled("/w/a.md");
    folderSelected("x");
    statusChosen("active");
    browserReset();
    expect(browserState()).toMatchObject({ folderScope: "", pinnedOnly: false, statusFilter: null, tagFilter: null, searchResults: null });
    expect([...browserState().selection.paths]).toEqual(["/w/a.md"]);
  });
});
