// The grid's style sheet for exported pages: fixed colours and generic font
// families, so that a grid looks the same in a file opened without the
// interface's own sheet. Only the header, the grid (its cells centred in the
// columns a row's lines share), bars, speed lines, octave dots and advisory
// notes are styled; the rest keeps the document's defaults.

const rules: readonly (readonly [string, string])[] = [
  [".cn-block", "margin:1.1em 0;padding:12px 14px;border:1px solid #e6e9ee;border-radius:9px;background:#f7f9fb;overflow-x:auto"],
  [".cn-head", "font:700 11px/1.4 sans-serif;letter-spacing:.04em;text-transform:uppercase;color:#5a6472;margin-bottom:10px"],
  [".cn-metawrap", "margin-bottom:12px"],
  [".cn-meta", "border-collapse:collapse;font-family:sans-serif;font-size:12.5px"],
  [".cn-meta td", "border:1px solid #e6e9ee;padding:5px 14px"],
  [".cn-meta .cn-meta-k", "font-style:italic;font-weight:600;color:#5a6472;white-space:nowrap;padding-right:28px;min-width:110px"],
  [".cn-grid", "display:flex;flex-direction:column;gap:12px;font-family:ui-monospace,Menlo,monospace;font-size:14px"],
  [".cn-section", "font:700 11px/1 sans-serif;letter-spacing:.05em;text-transform:uppercase;color:#2e6f9e;margin:6px 0 -2px"],
  // A row is one grid whose columns its lines share (see the interface's sheet).
  [".cn-row", "display:grid;row-gap:1px;width:max-content"],
  [".cn-line", "display:contents"],
  [".cn-line:only-child", "display:flex;align-items:stretch"],
  [".cn-line:nth-child(1)>*", "grid-row:1"],
  [".cn-line:nth-child(2)>*", "grid-row:2"],
  [".cn-line:nth-child(3)>*", "grid-row:3"],
  [".cn-line:nth-child(4)>*", "grid-row:4"],
  [".cn-sw,.cn-dur,.cn-syl,.cn-west,.cn-mean", "min-width:2.4em;padding:0 .2em;display:inline-flex;align-items:center;justify-content:center;position:relative;white-space:nowrap"],
  [".cn-sw", "color:#12233b;font-weight:600;padding:7px .2em"],
  [".cn-dur", "color:#5a6472"],
  [".cn-syl", "color:#5a6472;font-size:12px;font-family:sans-serif"],
  [".cn-tara::after,.cn-mandra::after", "content:'';position:absolute;left:50%;transform:translateX(-50%);width:3px;height:3px;border-radius:50%;background:#2e6f9e"],
  [".cn-tara::after", "top:0"],
  [".cn-mandra::after", "bottom:0"],
  [".cn-bar", "flex:none;width:1px;align-self:stretch;background:#e6e9ee;margin:0 7px"],
  [".cn-dbar", "width:2px;background:#5a6472"],
  [".cn-s1", "border-bottom:1.5px solid #12233b"],
  [".cn-s2", "border-bottom:3px double #12233b"],
  [".cn-warn", "margin-top:12px;padding-top:10px;border-top:1px solid #e6e9ee;font-family:sans-serif"],
  [".cn-warn-head", "font:700 11.5px sans-serif;color:#b0870f;margin-bottom:4px"],
  [".cn-warn ul", "margin:0;padding-left:18px"],
  [".cn-warn li", "font-size:12px;color:#5a6472"],
];

/** The self-contained grid style sheet that exported HTML pages carry in their head: a line break, then one rule a line. */
export const gridExportCss = rules.map(([selector, declarations]) => `\n${selector}{${declarations}}`).join("");
