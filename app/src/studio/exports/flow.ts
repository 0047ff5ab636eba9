// Saving a block as a score file: the native save dialog with the block's
// default name and the format's filter, then the write; the outcome goes to
// the status line. A cancelled dialog is not a failure and shows nothing.

import { errorText, saveDialog, writeBytes, writeFile } from "../../backend";
import { studioContext } from "../frame/context";
import type { NotationBlock } from "../notation";
import { scoreFileBase } from "./file-name";
import { lilyPondText } from "./lilypond";
import { midiFileBytes } from "./midi";
import { musicXmlText } from "./musicxml";
import { svgToPng } from "./png";
import { scoreFormats, typesetTexts, type ScoreFormat } from "./strings";
import { renderTypesetSvg } from "./typeset";

/**
 * Asks where to save a block's score and writes it there: text through
 * `write_file`, bytes through `write_bytes`. `content` is built only once a
 * path is chosen. Nothing happens before the studio has registered.
 */
export async function saveScore(block: NotationBlock, format: ScoreFormat, content: () => string | Uint8Array): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  try {
    const path = await saveDialog({
      defaultPath: `${scoreFileBase(block.meta)}.${format.extension}`,
      filters: [{ name: format.filter.name, extensions: [...format.filter.extensions] }],
    });
    if (path === null || path === "") {
      return;
    }
    const data = content();
    if (typeof data === "string") {
      await writeFile({ path, contents: data });
    } else {
      await writeBytes({ path, bytes: data });
    }
    api.setStatus(format.done);
  } catch (error) {
    api.setStatus(format.failed + errorText(error));
  }
}

/** Saves the block as a Standard MIDI File. */
export const exportMidi = (block: NotationBlock): Promise<void> => saveScore(block, scoreFormats.midi, () => midiFileBytes(block));

/** Saves the block as LilyPond source. */
export const exportLilyPond = (block: NotationBlock): Promise<void> => saveScore(block, scoreFormats.lilyPond, () => lilyPondText(block));

/** Saves the block as a MusicXML score. */
export const exportMusicXml = (block: NotationBlock): Promise<void> => saveScore(block, scoreFormats.musicXml, () => musicXmlText(block));

/** Saves the block's typeset drawing as SVG. */
export const exportTypesetSvg = (block: NotationBlock): Promise<void> => saveScore(block, scoreFormats.svg, () => renderTypesetSvg(block));

/** Rasterises the block's typeset drawing at twice its size, then saves it as PNG. */
export async function exportTypesetPng(block: NotationBlock): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  api.setStatus(typesetTexts.renderingPng);
  const png = await svgToPng(renderTypesetSvg(block));
  if (png === undefined) {
    api.setStatus(typesetTexts.pngUnavailable);
    return;
  }
  await saveScore(block, scoreFormats.png, () => png);
}
