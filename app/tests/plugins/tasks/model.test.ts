import { describe, expect, it } from "vitest";
import type { FileEntry } from "../../../src/backend/records";
import { countTasks, summarizeTasks, type TaskCounts } from "../../../src/plugins/tasks/model";

describe("the task rule, as the listing counts", () => {
  it.each([
    ["an open box", "- [ ] buy milk", { done: 0, total: 1 }],
    ["done boxes in either case", "- [x] a\n* [X] b\n+ [ ] c", { done: 2, total: 3 }],
    ["indented, with blanks before the box", "    -   [x] nested", { done: 1, total: 1 }],
    ["a box that ends the line", "- [x]", { done: 1, total: 1 }],
    ["Windows line breaks", "- [x] a\r\n- [ ] b\r\n", { done: 1, total: 2 }],
    ["a box followed by a non-breaking space", "- [ ]\u00a0x", { done: 0, total: 1 }],
    ["indented by an ideographic space", "\u3000- [ ] x", { done: 0, total: 1 }],
    ["no blank after the marker", "-[ ] x", { done: 0, total: 0 }],
    ["a tab after the marker", "-\t[ ] x", { done: 0, total: 0 }],
    ["text right after the box", "- [x]done", { done: 0, total: 0 }],
    ["another mark in the box", "- [-] x\n- [y] x", { done: 0, total: 0 }],
    ["a numbered item", "1. [ ] x", { done: 0, total: 0 }],
    ["a box without a marker", "[ ] x", { done: 0, total: 0 }],
    ["inside a code fence, as the listing counts it", "```\n- [ ] x\n```", { done: 0, total: 1 }],
  ] as const)("%s", (_name, text, counts) => {
    expect(countTasks(text)).toEqual(counts);
  });
});

const entry = (path: string, done: number, total: number, status: string | null = null): FileEntry => ({
  name: path,
  path,
  rel: path,
  modified: 0,
  title: path.toUpperCase(),
  excerpt: "",
  tags: [],
  status,
  pinned: false,
  encrypted: false,
  tasksDone: done,
  tasksTotal: total,
});

describe("the panel's summary", () => {
  it("sums every note with tasks and lists open ones: active first, then most remaining, then listing order", () => {
    const summary = summarizeTasks(
      [entry("five", 0, 5), entry("none", 0, 0), entry("done", 3, 3), entry("two", 1, 3, "active"), entry("also-five", 1, 6)],
      new Map(),
    );
    expect([summary.done, summary.total, summary.percent]).toEqual([5, 17, 29]);
    expect(summary.open.map((row) => [row.path, row.remaining, row.percent, row.active])).toEqual([
      ["two", 2, 33, true],
      ["five", 5, 0, false],
      ["also-five", 5, 17, false],
    ]);
  });

  it("rounds 2 of 3 to 67%, and has no rows when everything is done", () => {
    expect(summarizeTasks([entry("a", 2, 3)], new Map()).percent).toBe(67);
    const done = summarizeTasks([entry("a", 2, 2), entry("b", 1, 1)], new Map());
    expect([done.done, done.total, done.percent, done.open]).toEqual([3, 3, 100, []]);
    expect(summarizeTasks([], new Map())).toEqual({ done: 0, total: 0, percent: 0, open: [] });
  });

  it("takes a saved note's recount in place of the listing's counts", () => {
    const recounted = new Map<string, TaskCounts>([["a", { done: 2, total: 2 }], ["b", { done: 0, total: 1 }]]);
    const summary = summarizeTasks([entry("a", 0, 2), entry("b", 0, 0)], recounted);
    expect([summary.done, summary.total]).toEqual([2, 3]);
    expect(summary.open.map((row) => row.path)).toEqual(["b"]);
  });
});
