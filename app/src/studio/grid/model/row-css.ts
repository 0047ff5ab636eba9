// How a swara row lays out its lines, on screen and on paper, as style rules.
// The window's grids and the exported and printed pages take them from here,
// so that a row breaks on paper by the same rules wherever it is printed.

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

/**
 * On paper nothing scrolls, so a row wider than the page continues on the
 * next line: its segments (cut at its bars) flow like words, each a small grid
 * of its own lines' cells, and an avartana that fits the rest of a line stays
 * whole on it. A block that fits on a page is kept whole; a longer one breaks
 * between its rows, never inside one nor inside its header, and never between
 * a heading (the block's header, a section's or a sangati's) and the row after
 * it. The window's engine keeps no box with the one after it, so there only
 * keeping a short block whole keeps its header with its first row. The grid's
 * items stand in normal flow on paper, spaced as on screen: that engine
 * breaks a page inside the items of a flex container, rows and all.
 */
export const rowPaperRules: readonly StyleRule[] = [
  [".cn-block", "overflow:visible;break-inside:avoid"],
  [".cn-row", `display:flex;flex-wrap:wrap;align-items:flex-start;${continued};width:auto;break-inside:avoid`],
  [".cn-avartana", `display:flex;flex-wrap:wrap;align-items:flex-start;${continued}`],
  [".cn-seg", gridOfLines],
  [".cn-metawrap,.cn-head,.cn-kriya,.cn-section,.cn-sangati", "break-inside:avoid;break-after:avoid"],
  [".cn-block .cn-grid", "display:block"],
  [".cn-block .cn-grid>*", "margin-top:0;margin-bottom:0"],
  [".cn-block .cn-grid>*+*", "margin-top:12px"],
  [".cn-block .cn-grid>*+.cn-section", "margin-top:18px"],
  [".cn-block .cn-grid>:is(.cn-section,.cn-sangati)+*", "margin-top:10px"],
];
