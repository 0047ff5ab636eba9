// The practice score as the user sees it: the percentage, the counts, one
// chip per reference swara coloured by how it was sung, and the legend.

import { el } from "../../shell/frame";
import { swaraWithOctaveDots, type PitchScore } from "../analysis";
import { chipColours, scorePercent } from "./model";
import { practiceTexts as text } from "./strings";

/** Shows a score in `target`, replacing what it held. */
export function renderPitchScore(target: HTMLElement, score: PitchScore): void {
  const { percent, colour } = scorePercent(score);
  const big = el("span", "pr-percent", `${percent}%`);
  big.style.cssText = `font-size:30px;font-weight:800;color:${colour}`;
  const counts = el("span", "pr-counts", text.accuracy(score.matched, score.near, score.wrong, score.missed, score.extra));
  counts.style.cssText = "font-size:11.5px;color:var(--muted)";
  const head = el("div", "", big, counts);
  head.style.cssText = "display:flex;align-items:baseline;gap:10px;margin-top:10px";
  const chips = el(
    "div", "",
    ...score.perRef.map((entry) => {
      const chip = el("span", "pr-chip", swaraWithOctaveDots(entry.semi));
      const colours = chipColours(entry.status);
      chip.title = entry.status;
      chip.dataset.status = entry.status;
      chip.style.cssText =
        `font-family:var(--mono);font-size:12px;padding:2px 6px;border-radius:5px;border:1px solid ${colours.border};background:${colours.background}`;
      return chip;
    }),
  );
  chips.style.cssText = "display:flex;flex-wrap:wrap;gap:4px;margin:8px 0";
  const legend = el("div", "", text.legend);
  legend.style.cssText = "font-size:11px;color:var(--muted);line-height:1.45";
  target.replaceChildren(head, chips, legend);
}
