import { describe, expect, it } from "vitest";
import {
  menuPlacement,
  sameMeta,
  showsSavedMeta,
  changedMeta,
  metaEditable,
  noteMenuItems,
  tagToggle,
  typedTag,
  updatedNotesText,
  type NoteMenuItem,
} from "../../../src/shell/browser/model";
import { fileEntry } from "../entries";

describe("a note's metadata change", () => {
  const note = fileEntry("a.md", { tags: ["x"], status: "active", pinned: true });
  const now = { tags: ["x", "y", "x"], status: "active", pinned: true };

  // Made to the values the note holds now: only the field asked for changes.
  it.each([
    ["nothing given keeps every value", {}, { tags: ["x", "y", "x"], status: "active", pinned: true }],
    ["a status of null clears it", { status: null }, { tags: ["x", "y", "x"], status: null, pinned: true }],
    ["an absent status stays", { pinned: false }, { tags: ["x", "y", "x"], status: "active", pinned: false }],
    ["added tags follow the note's own, each once", { addTags: ["z", "y", "z"] }, { tags: ["x", "y", "x", "z"], status: "active", pinned: true }],
    ["a removed tag goes wherever it stands", { removeTags: ["x"] }, { tags: ["y"], status: "active", pinned: true }],
    ["removing every tag leaves an empty list", { removeTags: ["x", "y"] }, { tags: [], status: "active", pinned: true }],
  ])("%s", (_case, change, meta) => {
    expect(changedMeta(now, change)).toEqual(meta);
  });

  it("compares values with their tags in order", () => {
    expect(sameMeta(now, { ...now, tags: [...now.tags] })).toBe(true);
    expect(sameMeta(now, { ...now, tags: ["y", "x", "x"] })).toBe(false);
    expect(sameMeta(now, { ...now, status: null })).toBe(false);
    expect(sameMeta(now, { ...now, pinned: false })).toBe(false);
  });

  it.each([
    ["  #idea ", "idea"],
    ["##twice", "#twice"],
    ["# spaced", "spaced"],
    ["   ", ""],
    ["#", ""],
  ])("reads the typed tag %j as %j", (typed, tag) => {
    expect(typedTag(typed)).toBe(tag);
  });

  it("is never made to an encrypted note: a protected note's envelope or a vault note", () => {
    expect(metaEditable(note)).toBe(true);
    expect(metaEditable(fileEntry("secret.md", { encrypted: true }))).toBe(false);
    expect(metaEditable({ ...fileEntry("day.md", { encrypted: true }), path: "vault:day.md" })).toBe(false);
  });

  it("shows what a save wrote on the card, except for a protected note", () => {
    expect(showsSavedMeta(note)).toBe(true);
    expect(showsSavedMeta(fileEntry("secret.md", { encrypted: true }))).toBe(false);
    expect(showsSavedMeta({ ...fileEntry("day.md", { encrypted: true }), path: "vault:day.md" })).toBe(true);
  });

  it.each([
    [1, 0, "", "updated 1 note"],
    [3, 0, "", "updated 3 notes"],
    [2, 1, "meta error: gone", "updated 2 notes, 1 failed (meta error: gone)"],
    [1, 2, "meta error: gone", "updated 1 note, 2 failed (meta error: gone)"],
    [0, 3, "meta error: gone", "updated 0 notes, 3 failed (meta error: gone)"],
  ])("after %i updated and %i failed says so", (updated, failed, first, text) => {
    expect(updatedNotesText(updated, failed, first)).toBe(text);
  });
});

describe("the cards' context menu", () => {
  const labelOf = (item: NoteMenuItem): string => {
    switch (item.kind) {
      case "label":
        return `label ${item.text}`;
      case "separator":
        return "—";
      case "tags":
        return item.tags.map(({ tag, active }) => `${tag}${active ? " ✓" : ""}`).join(", ");
      case "ai":
        return item.label;
      default:
        return `${item.label}${item.active ? " (active)" : ""}`;
    }
  };

  it("offers statuses, favourite, AI tags and every tag of the listing for one note", () => {
    const one = fileEntry("a.md", { status: "on-hold", tags: ["b"] });
    expect(noteMenuItems([one], ["a", "b"]).map(labelOf)).toEqual([
      "label Set status",
      "Active",
      "On Hold (active)",
      "Completed",
      "Dropped",
      "Clear status",
      "—",
      "☆\u00a0 Favourite",
      "—",
      "✨\u00a0 Generate tags with AI",
      "—",
      "label Toggle tag",
      "a, b ✓",
    ]);
  });

  it("marks what every target shares, and offers to unpin only when all are pinned", () => {
    const three = [
      fileEntry("a.md", { pinned: true, tags: ["t"] }),
      fileEntry("b.md", { pinned: false, tags: ["t", "u"] }),
      fileEntry("c.md", { pinned: true, tags: ["t"] }),
    ];
    const items = noteMenuItems(three, ["t", "u"]).map(labelOf);
    expect(items[0]).toBe("label Set status · 3 notes");
    expect(items).toContain("Clear status (active)");
    expect(items).toContain("☆\u00a0 Favourite");
    expect(items.at(-1)).toBe("t ✓, u");
    const pinned = three.map((entry) => ({ ...entry, pinned: true }));
    expect(noteMenuItems(pinned, []).map(labelOf)).toContain("★\u00a0 Remove favourite (active)");
    // Without a tag in the listing there is no tag section.
    expect(noteMenuItems(pinned, []).map(labelOf).at(-1)).toBe("✨\u00a0 Generate tags with AI");
  });

  it("says why nothing is offered when every note it was opened on is encrypted", () => {
    expect(noteMenuItems([], ["t"])).toEqual([{ kind: "label", text: "Tags, status and pin of encrypted notes cannot be changed here" }]);
  });

  it("toggles a tag: removed from all when all carry it, else added where missing", () => {
    const carrying = { tags: ["t", "u"], status: null, pinned: false };
    const lacking = { tags: ["u"], status: null, pinned: false };
    expect(changedMeta(carrying, tagToggle("t", true)).tags).toEqual(["u"]);
    expect(changedMeta(lacking, tagToggle("t", false)).tags).toEqual(["u", "t"]);
    expect(changedMeta(carrying, tagToggle("t", false)).tags).toEqual(["t", "u"]);
  });

  it.each([
    [100, 100, { left: 100, top: 100 }],
    [1270, 100, { left: 1280 - 200 - 8, top: 100 }],
    [100, 790, { left: 100, top: 800 - 300 - 8 }],
    [-20, -5, { left: 6, top: 6 }],
  ])("opened at %i, %i sits inside the window", (x, y, place) => {
    expect(menuPlacement(x, y, { width: 200, height: 300 }, { width: 1280, height: 800 })).toEqual(place);
  });
});
