// The operations a notation grid's buttons start. The grid only calls them;
// the studio's sound, score, practice and composer modules fill their slots
// when they load, and a button whose slot is empty is not drawn.

import type { NotationBlock, NotationItem, NotationMeta, SolluCell } from "../notation";

/** Starts or opens something for one block. */
export type BlockAction = (block: NotationBlock) => unknown;

/** One slot per operation a block's buttons start; an empty slot is a tool not in this build. */
export interface NotationBlockActions {
  /** Plays the block (speed factor, Sa in Hz or from its `sruti`, items or all, loop) and highlights the sounding swara inside `root`. */
  playBlock?: (
    block: NotationBlock,
    speed: number,
    saHz: number | undefined,
    items: NotationItem[] | undefined,
    loop: boolean,
    root: HTMLElement | undefined,
  ) => unknown;
  /** Stops the block player and its sound. */
  stopPlayback?: () => unknown;
  /** True while the block player is active. */
  isBlockPlaying?: () => boolean;
  /** Plays one konnakkol line as percussion strokes. */
  playKonnakkolLine?: (sollus: SolluCell[], meta: NotationMeta, gati: number | undefined) => unknown;
  exportMidi?: BlockAction;
  exportLilyPond?: BlockAction;
  exportMusicXml?: BlockAction;
  exportWav?: BlockAction;
  openTypesetDialog?: BlockAction;
  openTransformDialog?: BlockAction;
  openSahityaEditor?: BlockAction;
  openPracticeRoom?: BlockAction;
}

/** The page's one table of block actions. */
export const blockActions: NotationBlockActions = {};
