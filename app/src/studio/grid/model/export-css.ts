// The grid's style sheet for exported and printed pages: fixed colours and
// generic font families, so that a grid looks the same in a file opened
// without the interface's own sheet. It draws what the window's grids draw on
// paper: the header, the grid (its rows laid out, and broken on paper, by the
// window's rules), the lyric, Western and meaning lines, every mark of a
// swara, bars, konnakkol lines and advisory notes. Such a page carries no
// controls, so none are styled.

import { printText, styleText, swaraMarkRules, type StyleRule } from "./mark-css";
import { rowPaperRules, rowScreenRules } from "./row-css";

/** The page's colours. */
const ink = "#12233b";
const muted = "#5a6472";
const accent = "#2e6f9e";
const border = "#e6e9ee";
const warn = "#b0870f";

const rules: readonly StyleRule[] = [
  [".cn-block", `margin:1.1em 0;padding:12px 14px;border:1px solid ${border};border-radius:9px;background:#f7f9fb`],
  [".cn-head", `font:700 11px/1.4 sans-serif;letter-spacing:.04em;text-transform:uppercase;color:${muted};margin-bottom:10px`],
  [".cn-metawrap", "margin-bottom:12px"],
  [".cn-meta", "border-collapse:collapse;font-family:sans-serif;font-size:12.5px"],
  [".cn-meta td", `border:1px solid ${border};padding:5px 14px`],
  [".cn-meta .cn-meta-k", `font-style:italic;font-weight:600;color:${muted};white-space:nowrap;padding-right:28px;min-width:110px`],
  // Bars and most marks are drawn as backgrounds, which a print leaves out
  // unless the page asks for them.
  [".cn-grid", "display:flex;flex-direction:column;gap:12px;font-family:ui-monospace,Menlo,monospace;font-size:14px;-webkit-print-color-adjust:exact;print-color-adjust:exact"],
  [".cn-section", `font:700 11px/1 sans-serif;letter-spacing:.05em;text-transform:uppercase;color:${accent};margin:6px 0 -2px`],
  ...rowScreenRules,
  [".cn-sw,.cn-dur,.cn-syl,.cn-west,.cn-mean", "min-width:2.4em;padding:0 .2em;display:inline-flex;align-items:center;justify-content:center;white-space:nowrap"],
  [".cn-sw", `color:${ink};font-weight:600;padding:7px .2em`],
  [".cn-dur", `color:${muted}`],
  [".cn-syl", `color:${muted};font-size:12px;font-family:sans-serif`],
  // The lines under the swaras in the lyrics' face, none larger than the lyrics.
  [".cn-west", `color:${accent};font-size:11px;font-family:sans-serif;font-weight:600`],
  [".cn-mean", `color:${muted};font-size:10.5px;font-family:sans-serif;font-style:italic;padding:2px .2em`],
  // Bars in half the muted colour, as in the window: the border colour is
  // barely apart from the block's background.
  [".cn-bar", "flex:none;width:1px;align-self:stretch;background:#a8aeb6;margin:0 7px"],
  [".cn-dbar", `width:2px;background:${muted}`],
  ...swaraMarkRules({ fg: ink, accent, warn }),
  [".cn-konnakkol", `display:flex;flex-wrap:wrap;align-items:center;gap:2px 5px;margin:4px 0;padding:4px 8px;border-left:2px solid ${accent};background:rgba(46,111,158,.06);border-radius:4px`],
  [".cn-konnakkol .cn-sollu", `font-family:sans-serif;font-size:12.5px;font-style:italic;color:${muted}`],
  [".cn-konnakkol .cn-sollu-acc", `color:${ink};font-weight:700;font-style:normal`],
  [".cn-warn", `margin-top:12px;padding-top:10px;border-top:1px solid ${border};font-family:sans-serif`],
  [".cn-warn-head", `font:700 11.5px sans-serif;color:${warn};margin-bottom:4px`],
  [".cn-warn ul", "margin:0;padding-left:18px"],
  [".cn-warn li", `font-size:12px;color:${muted}`],
];

/**
 * The self-contained grid style sheet that exported HTML pages carry in their
 * head: a line break, then one rule a line, the rules for paper last.
 */
export const gridExportCss = styleText(rules) + printText(rowPaperRules);
