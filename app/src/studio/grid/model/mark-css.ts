// The marks a swara carries, as style rules: octave dots, speed lines, the
// gamaka sign, the komal underline, the tivra stroke, and the marks of a
// swara outside the raga and of one a sangati changed. The window's grids
// draw them in the theme's colours, exported and printed pages in fixed
// ones; both take them from here, so that a page on paper never lacks a mark
// the window shows.

/** The colours the marks are drawn in. */
export interface MarkColours {
  /** The swaras' own colour: speed lines. */
  readonly fg: string;
  /** Octave dots, the gamaka sign, a changed swara. */
  readonly accent: string;
  /** A swara outside the raga. */
  readonly warn: string;
}

/** One style rule: its selector and its declarations. */
export type StyleRule = readonly [selector: string, declarations: string];

/** The rules of a swara's marks, in the order they must cascade, drawn in `colours`. */
export function swaraMarkRules({ fg, accent, warn }: MarkColours): StyleRule[] {
  const dot = `content:"";position:absolute;left:50%;transform:translate(-50%);width:3px;height:3px;border-radius:50%;background:${accent}`;
  return [
    // Only the cells that carry a mark of their own are positioned: a
    // positioned element costs the browser a paint layer, and a long grid has
    // thousands of cells.
    [".cn-tara,.cn-mandra,.cn-tivra,.cn-gamaka", "position:relative"],
    [".cn-tara::after", `${dot};top:0`],
    [".cn-mandra::after", `${dot};bottom:0`],
    [".cn-tara2::after", `top:-3px;box-shadow:4px 0 0 ${accent}`],
    [".cn-mandra2::after", `bottom:-3px;box-shadow:4px 0 0 ${accent}`],
    [".cn-s1", `border-bottom:1.5px solid ${fg}`],
    [".cn-s2", `border-bottom:3px double ${fg}`],
    [".cn-komal", "text-decoration:underline;text-underline-offset:3px;text-decoration-thickness:1px"],
    [".cn-tivra::before", 'content:"";position:absolute;top:1px;left:50%;transform:translate(-50%);width:1.5px;height:5px;background:currentColor'],
    [".cn-sw.cn-gamaka::before", `content:"∿";position:absolute;top:-3px;right:1px;font-size:9px;color:${accent};line-height:1`],
    // Wavy underlines in longhands: the window's engine draws none from the
    // shorthand when its colour is a variable.
    [
      ".cn-sw.cn-bad",
      `color:${warn};text-decoration-line:underline;text-decoration-style:wavy;text-decoration-color:${warn};text-underline-offset:3px;cursor:help`,
    ],
    [".cn-sw.cn-diff", `color:${accent};font-weight:700`],
  ];
}

/** Style rules as a sheet's text: a line break, then one rule a line. */
export function styleText(rules: readonly StyleRule[]): string {
  return rules.map(([selector, declarations]) => `\n${selector}{${declarations}}`).join("");
}

/** Style rules that apply on paper only, as a sheet's text. */
export function printText(rules: readonly StyleRule[]): string {
  return `\n@media print{${styleText(rules)}\n}`;
}
