// How a swara row lays out its lines, on screen and on paper, and where a
// block may break on paper, as style rules. The window's grids and the
// exported and printed pages take them from here, so that a block breaks on
// paper by the same rules wherever it is printed.

import type { StyleRule } from "./mark-css";

/** A row's cells in columns that all its lines share, one line of columns however wide. */
const gridOfLines = "display:grid;grid-auto-columns:minmax(min-content,max-content);row-gap:1px";

/**
 * On screen a row is one grid whose columns all its lines share: a column is
 * as wide as its widest cell, so each syllable, Western name and meaning
 * stands under its swara and the bars of every line fall in one column. The
 * avartanas and segments a row is cut into, and the lines themselves, draw no
 * box; line n's cells go in grid row n, taking the columns in order. A column
 * is never narrower than its cells' text, even in a row the block cannot hold
 * (the cells' own minimum width would otherwise let it shrink): such a row
 * keeps its line, and the block scrolls. A row without lyrics is as wide as
 * the block allows; when it holds the swara line alone, that line wraps.
 */
export const rowScreenRules: readonly StyleRule[] = [
  [".cn-block", "overflow-x:auto"],
  // What paper keeps together (the block's lead, a run of grid items) draws
  // no box on screen: its items lay out as the grid's own, and the buttons
  // stay at the scrolling block's left. The grid's rest follows its first
  // run as one item follows another.
  [".cn-lead,.cn-keep", "display:contents"],
  [".cn-lead+.cn-grid", "margin-top:12px"],
  [".cn-row", `${gridOfLines};width:max-content`],
  [".cn-row-flow", "width:fit-content"],
  [".cn-avartana,.cn-seg,.cn-line", "display:contents"],
  [".cn-line:only-child", "display:flex;align-items:stretch"],
  [".cn-row-flow .cn-line", "flex-wrap:wrap;row-gap:4px"],
  [".cn-line:nth-child(1)>*", "grid-row:1"],
  [".cn-line:nth-child(2)>*", "grid-row:2"],
  [".cn-line:nth-child(3)>*", "grid-row:3"],
  [".cn-line:nth-child(4)>*", "grid-row:4"],
];

/** The vertical space between the lines a row continues on: less than between two rows, so that a row reads as one. */
const continued = "row-gap:6px";

/** The items of a grid, wherever a run of them is kept. */
const items = ":is(.cn-section,.cn-sangati,.cn-row,.cn-konnakkol)";

/**
 * On paper nothing scrolls, so a row wider than the page continues on the
 * next line: its segments (cut at its bars) flow like words, each a small grid
 * of its own lines' cells, and an avartana that fits the rest of a line stays
 * whole on it. A block breaks between the runs of its grid: never inside a
 * row, nor between a heading (the block's header, a section's or a sangati's)
 * and the row after it, which stand in one box that is not broken inside. The
 * window's engine keeps no box with the one after it, so a box around both is
 * what holds them together there. The grid's items stand in normal flow on
 * paper, spaced as on screen: that engine breaks a page inside the items of a
 * flex container, rows and all.
 */
export const rowPaperRules: readonly StyleRule[] = [
  [".cn-block", "overflow:visible"],
  [".cn-row", `display:flex;flex-wrap:wrap;align-items:flex-start;${continued};width:auto;break-inside:avoid`],
  [".cn-avartana", `display:flex;flex-wrap:wrap;align-items:flex-start;${continued}`],
  [".cn-seg", gridOfLines],
  // A heading, and the remarks under the grid, are never cut in two either.
  [".cn-metawrap,.cn-head,.cn-kriya,.cn-section,.cn-sangati,.cn-west-note,.cn-warn", "break-inside:avoid"],
  [".cn-lead,.cn-keep", "display:block;break-inside:avoid"],
  [".cn-block .cn-grid", "display:block"],
  // Spaced by their own margins, which meet across the boxes that keep them.
  [`.cn-block .cn-grid ${items}`, "margin-top:12px;margin-bottom:0"],
  [".cn-block .cn-grid .cn-section", "margin-top:18px"],
  [".cn-block .cn-grid :is(.cn-section,.cn-sangati)+*", "margin-top:10px"],
  [".cn-block .cn-lead>.cn-grid>:first-child", "margin-top:0"],
];
