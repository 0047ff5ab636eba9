// The block player behind a grid's "▶ Play": the block (or some of its
// items) rendered offline in the current voice with its drum layer, handed
// to the native audio thread after the start-up lead-in, the sounding swara
// highlighted in step, and the clip sent again while looping. One player
// serves the page; every start and stop raises its generation, and a
// deferred step of an older generation does nothing and shows nothing.

import { errorText, playAudio } from "../../backend";
import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import type { NotationBlock, NotationItem } from "../notation";
import {
  audioStartLatency, blockClip, markAudioBusy, noteHighlightTimes, offlineRenderingAvailable, playbackSettings,
  renderBlockToWav, stopNativeSound, type BlockClip, type HighlightTime,
} from "../sound";
import { followScrollLeft } from "./model";
import { playTexts } from "./strings";

/** The class of the swara cell that is sounding. */
export const playingClass = "cn-playing";
/** The class of a block's error box. */
export const errorBoxClass = "cn-playerr";

const player: {
  playing: boolean;
  generation: number;
  loopTimer: ReturnType<typeof setTimeout> | undefined;
  frame: number | undefined;
  lit: Element | undefined;
} = { playing: false, generation: 0, loopTimer: undefined, frame: undefined, lit: undefined };

/** True from the start of a play until it fails, stops, or ends without looping. */
export function isBlockPlaying(): boolean {
  return player.playing;
}

function stopHighlight(): void {
  if (player.frame !== undefined) {
    cancelAnimationFrame(player.frame);
    player.frame = undefined;
  }
  player.lit?.classList.remove(playingClass);
  player.lit = undefined;
}

/** Stops the block player: its sound, its highlight and its loop. */
export function stopPlayback(): void {
  player.playing = false;
  player.generation += 1;
  stopHighlight();
  clearTimeout(player.loopTimer);
  player.loopTimer = undefined;
  void stopNativeSound();
}

/**
 * Scrolls the box around a lit cell that scrolls sideways (the block itself,
 * when its rows are wider than its pane) so that the cell is in view. Only
 * that box moves: the editor and the page stay where the user left them.
 */
function keepInSight(root: HTMLElement, cell: Element): void {
  let box = cell.parentElement;
  while (box !== null && !scrollsSideways(box)) {
    box = box === root ? null : box.parentElement;
  }
  if (box === null) {
    return;
  }
  const rect = cell.getBoundingClientRect();
  const origin = box.getBoundingClientRect().left + box.clientLeft - box.scrollLeft;
  const left = followScrollLeft(box, { left: rect.left - origin, right: rect.right - origin });
  if (left !== undefined) {
    box.scrollLeft = left;
  }
}

function scrollsSideways(box: HTMLElement): boolean {
  return box.scrollWidth > box.clientWidth && /auto|scroll/.test(getComputedStyle(box).overflowX);
}

/**
 * Highlights the swara cells of `root` as the schedule reaches them, counted
 * from now, until the clip's time (and 0.3 s) has passed. The cells are
 * looked up again at every change, so a grid redrawn while it plays is
 * followed; a block wider than its pane scrolls to keep the lit cell in view.
 */
function startHighlight(root: HTMLElement, times: readonly HighlightTime[], total: number, generation: number): void {
  stopHighlight();
  if (times.length === 0 || root.querySelector(".cn-sw") === null) {
    return;
  }
  const start = performance.now();
  let next = 0;
  let shown = -1;
  const step = (): void => {
    player.frame = undefined;
    if (generation !== player.generation) {
      return;
    }
    const elapsed = (performance.now() - start) / 1000;
    let entry = shown;
    while (next < times.length && times[next]!.at <= elapsed) {
      entry = next;
      next += 1;
    }
    if (entry !== shown) {
      shown = entry;
      player.lit?.classList.remove(playingClass);
      player.lit = root.querySelectorAll(".cn-sw")[times[entry]!.i];
      if (player.lit !== undefined) {
        player.lit.classList.add(playingClass);
        keepInSight(root, player.lit);
      }
    }
    if (elapsed < total + 0.3) {
      player.frame = requestAnimationFrame(step);
    } else {
      stopHighlight();
    }
  };
  player.frame = requestAnimationFrame(step);
}

/** Shows a failure in the block's error box, made on first use. */
function showError(root: HTMLElement, message: string): void {
  let box = root.querySelector(`:scope > .${errorBoxClass}`);
  if (box === null) {
    box = el("div", errorBoxClass);
    root.append(box);
  }
  box.textContent = playTexts.errorMark + message;
}

/**
 * Plays a block at a speed factor, over a Sa in Hz (else its `sruti`, else
 * 261.63), the given items or all of them, once or looping, highlighting the
 * sounding swara inside `root` when given. Settles once the first clip has
 * been handed over or the play has failed; a failure shows in the status
 * line and in the block's error box. Does nothing before the studio has
 * registered.
 */
export async function playBlock(
  block: NotationBlock,
  speed = 1,
  saHz?: number,
  items?: NotationItem[],
  loop = false,
  root?: HTMLElement,
): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  stopPlayback();
  player.playing = true;
  const generation = ++player.generation;
  const current = (): boolean => generation === player.generation;
  const fail = (message: string, error?: unknown): void => {
    if (error !== undefined) {
      console.error(playTexts.consolePrefix, error);
    }
    if (!current()) {
      return;
    }
    player.playing = false;
    api.setStatus(message);
    if (root !== undefined) {
      showError(root, message);
    }
  };

  if (!offlineRenderingAvailable()) {
    fail(playTexts.notSupported);
    return;
  }
  const lead = audioStartLatency();
  let clip: BlockClip;
  try {
    clip = blockClip(block, { speed, ...(saHz === undefined ? {} : { sa: saHz }), ...(items === undefined ? {} : { items }), lead });
  } catch (error) {
    fail(playTexts.sequencing + errorText(error), error);
    return;
  }
  if (clip.notes.length === 0) {
    fail(playTexts.noNotes);
    return;
  }
  const instrument = playbackSettings().instrument;
  markAudioBusy(clip.total);
  api.setStatus(playTexts.rendering(clip.notes.length, instrument));
  let wav: Uint8Array;
  try {
    wav = await renderBlockToWav({ notes: clip.notes, spb: clip.spb, lead, total: clip.total, meta: block.meta });
  } catch (error) {
    fail(playTexts.renderFailed + errorText(error), error);
    return;
  }
  if (!current()) {
    return;
  }
  api.setStatus(playTexts.playing(clip.notes.length, instrument));
  // Written once: a looping play sends the same request again.
  let playClip: () => Promise<null>;
  try {
    playClip = playAudio.prepare({ bytes: wav });
    await playClip();
  } catch (error) {
    fail(playTexts.playFailed + errorText(error));
    return;
  }
  if (!current()) {
    return;
  }
  root?.querySelector(`:scope > .${errorBoxClass}`)?.remove();
  const times = root === undefined ? [] : noteHighlightTimes(items ?? block.items, clip.spb, lead);
  const highlight = (): void => {
    if (root !== undefined) {
      startHighlight(root, times, clip.total, generation);
    }
  };
  highlight();
  const arm = (): void => {
    player.loopTimer = setTimeout(() => {
      if (!current()) {
        return;
      }
      if (!loop) {
        player.playing = false;
        player.loopTimer = undefined;
        api.setStatus("");
        return;
      }
      markAudioBusy(clip.total);
      playClip().catch(() => {});
      highlight();
      arm();
    }, clip.total * 1000);
  };
  arm();
}
