// The row of buttons over a grid. Each button calls its slot of the block
// actions; a slot that is empty (a tool not in this build) draws no button.

import { el } from "../../shell/frame";
import type { NotationBlock } from "../notation";
import { blockActions, type BlockAction, type NotationBlockActions } from "./actions";
import { buttonTexts } from "./model/strings";

/** How often a playing grid looks whether the player has finished. */
const playPollMs = 300;

function button(label: string, run: () => unknown, title?: string): HTMLButtonElement {
  const element = el("button", "cn-btn", label);
  element.type = "button";
  if (title !== undefined) {
    element.title = title;
  }
  element.addEventListener("click", () => void run());
  return element;
}

/** The play button and the speed control that go with it. */
function playControls(block: NotationBlock, root: HTMLElement, actions: NotationBlockActions): HTMLElement[] {
  const { playBlock } = actions;
  if (playBlock === undefined) {
    return [];
  }
  let speed = 1;
  let poll: ReturnType<typeof setInterval> | undefined;
  const play = button(buttonTexts.play, () => {
    if (actions.isBlockPlaying?.()) {
      // One player serves every block: pressing play while anything plays only stops it.
      actions.stopPlayback?.();
      play.textContent = buttonTexts.play;
      return;
    }
    void playBlock(block, speed, undefined, undefined, false, root);
    play.textContent = buttonTexts.stop;
    clearInterval(poll);
    poll = setInterval(() => {
      if (!actions.isBlockPlaying?.()) {
        play.textContent = buttonTexts.play;
        clearInterval(poll);
        poll = undefined;
      }
    }, playPollMs);
  });
  const range = el("input");
  Object.assign(range, { type: "range", min: "0.5", max: "2", step: "0.25", value: "1" });
  const shown = el("span", "cn-speed-v", buttonTexts.speed(1));
  range.addEventListener("input", () => {
    speed = Number(range.value) || 1;
    shown.textContent = buttonTexts.speed(speed);
  });
  const control = el("label", "cn-speed", buttonTexts.speedIcon, range, shown);
  control.title = buttonTexts.speedTitle;
  return [play, control];
}

/** The buttons of a block that has notes to play; `root` is the block's rendered element. */
export function renderBlockButtons(block: NotationBlock, root: HTMLElement): HTMLDivElement {
  const actions = blockActions;
  const forBlock = (action: BlockAction | undefined, label: string, title?: string): HTMLElement[] =>
    action === undefined ? [] : [button(label, () => action(block), title)];
  const row = el("div", "cn-btns");
  row.append(
    ...playControls(block, root, actions),
    ...forBlock(actions.exportMidi, buttonTexts.midi),
    ...forBlock(actions.exportLilyPond, buttonTexts.lilyPond),
    ...forBlock(actions.exportMusicXml, buttonTexts.musicXml),
    ...forBlock(actions.exportWav, buttonTexts.wav),
    button(buttonTexts.print, () => window.print()),
    ...forBlock(actions.openTypesetDialog, buttonTexts.typeset, buttonTexts.typesetTitle),
    ...forBlock(actions.openTransformDialog, buttonTexts.transform),
    ...forBlock(actions.openSahityaEditor, buttonTexts.sahitya),
    ...forBlock(actions.openPracticeRoom, buttonTexts.practice),
  );
  return row;
}
