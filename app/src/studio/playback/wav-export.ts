// "⬇ WAV": a block rendered in the current voice at its own tempo and
// sruti (no drums, no speed, no loop), then saved through the export flow's
// save dialog. The rendering comes first, so a cancelled dialog only drops it.

import { errorText } from "../../backend";
import { saveScore } from "../exports/flow";
import { scoreFormats } from "../exports/strings";
import { studioContext } from "../frame/context";
import type { NotationBlock } from "../notation";
import { renderNotesToWav, wavExportClip } from "../sound";
import { wavTexts } from "./strings";

/** Renders a block to a WAV file and asks where to save it. Nothing happens before the studio has registered. */
export async function exportWav(block: NotationBlock): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  let wav: Uint8Array | null;
  try {
    const clip = wavExportClip(block);
    if (clip.notes.length === 0) {
      api.setStatus(wavTexts.nothing);
      return;
    }
    api.setStatus(wavTexts.rendering);
    wav = await renderNotesToWav(clip.notes, clip.total);
  } catch (error) {
    api.setStatus(scoreFormats.wav.failed + errorText(error));
    return;
  }
  if (wav === null) {
    api.setStatus(wavTexts.unavailable);
    return;
  }
  const bytes = wav;
  await saveScore(block, scoreFormats.wav, () => bytes);
}
