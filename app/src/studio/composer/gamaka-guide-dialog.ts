// The gamaka guide: the five gamaka symbols with their names and
// descriptions, each with a ▶ that plays it on Ga at the user's Sa.

import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton } from "../frame/dialog-kit";
import { gamakaSymbols, type GamakaSymbolText } from "../notation";
import { audioStartLatency, markAudioBusy, playWavBytes, renderNotesToWav, stopNativeSound } from "../sound";
import { demoSeconds, gamakaDemo } from "./model/gamaka-demo";
import { buttonRow, code, dialogTitle, hint, muted } from "./ui";

async function playDemo(symbol: GamakaSymbolText, seconds: number): Promise<void> {
  const lead = audioStartLatency();
  markAudioBusy(lead + seconds + 0.8);
  const demo = gamakaDemo(symbol, studioContext.musicSettings.defaultSa, seconds, lead);
  const wav = await renderNotesToWav([demo.note], demo.total);
  if (wav !== null) {
    await playWavBytes(wav);
  }
}

export function openGamakaGuide(): void {
  if (studioContext.musicApi === undefined) {
    return;
  }
  let seconds = 1.7;
  const slider = Object.assign(el("input"), { id: "gg-speed", type: "range", min: "0.8", max: "3", step: "0.1", value: "1.7" });
  slider.addEventListener("input", () => {
    seconds = demoSeconds(slider.value);
  });
  const speedRow = el("div", "", "demo speed ", muted("fast"), slider, muted("slow"));
  speedRow.style.cssText = "display:flex;gap:6px;align-items:center;font-size:12px;margin:6px 0 10px";
  const lines = [...gamakaSymbols].map(([symbol, gamaka]) => {
    const glyph = el("span", "", symbol);
    glyph.style.cssText = "font-family:var(--mono);font-size:22px;width:28px;text-align:center";
    const description = el("div", "", gamaka.desc);
    description.style.cssText = "font-size:11.5px;color:var(--muted)";
    const play = studioButton("▶", "gg-d");
    play.addEventListener("click", () => void playDemo(symbol, seconds));
    const text = el("div", "", el("b", "", gamaka.name), " ", muted(`G${symbol}`), description);
    text.style.cssText = "flex:1";
    const line = el("div", "", glyph, text, play);
    line.style.cssText = "display:flex;gap:10px;align-items:center;padding:6px 0;border-bottom:1px solid var(--border)";
    return line;
  });
  const footnote = muted("Stylised synthesis (approximate cents/shapes) — an aid, not a substitute for a guru.");
  footnote.style.cssText += ";display:block;font-size:11.5px;margin-top:10px";
  const close = studioButton("Close", "gg-close");
  close.id = "gg-close";
  const dialog = openStudioDialog([
    dialogTitle("📖 Gamaka guide"),
    hint("Append a symbol to a swara to ornament it — e.g. ", code("G~"), " ", code("P^"), " ", code("M/"),
      ". Playback renders each with its own pitch envelope."),
    speedRow, ...lines, footnote, buttonRow(close),
  ]);
  close.addEventListener("click", () => {
    void stopNativeSound();
    dialog.close();
  });
}
