// The roads from a recording to a transcribed block at the cursor: a picked
// file, the same file with its voice first separated by the back end, and a
// microphone recording. Every outcome ends in the status line; nothing is
// inserted on a failure.

import { errorText, readFileBytes, separateVocals, writeBytes } from "../../backend";
import { createAnalysisClient, progressText, type AnalysisClient, type TranscriptionRequest } from "../analysis";
import {
  audioContextConstructor, audioInputTexts, closeQuietly, decodeBytes, renderTo16kMono, resampleTo16k, stopMicCapture,
} from "../audio-input";
import { studioContext } from "../frame/context";
import { encodeWav } from "../sound";
import { transcribeTexts as text } from "./strings";

/** The studio's storage folder inside the workspace's ".orlumi". */
export const storageDirName = "carnatic";
/** The model file used when the settings name none. */
export const defaultModelFile = "umxhq_vocals.onnx";
/** The separation's input, written by the page. */
export const separationInputFile = "sep_in.wav";
/** The separated voice, written by the back end. */
export const separationOutputFile = "sep_out.wav";

const separationRate = 44_100;

let client: AnalysisClient | undefined;

/** The page's analysis worker, started on first use. */
export function analysisClient(): AnalysisClient {
  client ??= createAnalysisClient();
  return client;
}

const yieldOnce = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

/**
 * Transcribes 16 kHz samples in the worker and inserts the block at the main
 * editor's cursor; meanwhile the status shows `working` with how far the
 * worker is.
 */
export async function insertTranscription(samples: Float32Array, request: TranscriptionRequest, working: string): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  try {
    const onProgress = (fraction: number): void => api.setStatus(progressText(working, fraction));
    const result = await analysisClient().transcribe(samples, request, { onProgress });
    // With no note open the editor takes no text: saying "inserted" would be a lie.
    if (api.getCurrentPath() === null) {
      api.setStatus(text.notInserted);
      return;
    }
    api.insertAtCursor(result.block);
    api.setStatus(text.inserted(result.saNote));
  } catch (error) {
    api.setStatus(text.transcriptionError(errorText(error)));
  }
}

/**
 * The file's voice separated from its accompaniment by the back end, as
 * 16 kHz mono samples, or null (the status says why). The separated file is
 * read back as bytes, so a long recording's result is never refused for its size.
 */
export async function separateVoiceHd(file: Blob): Promise<Float32Array | null> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return null;
  }
  const Context = audioContextConstructor();
  if (Context === undefined) {
    api.setStatus(text.audioNotSupported);
    return null;
  }
  const dir = api.storageDir(storageDirName);
  if (dir === null) {
    api.setStatus(text.noVault);
    return null;
  }
  let context: AudioContext | undefined;
  try {
    context = new Context();
    api.setStatus(text.decoding);
    const decoded = await decodeBytes(context, await file.arrayBuffer());
    api.setStatus(text.preparingSeparation);
    const offline = new OfflineAudioContext(2, Math.max(1, Math.ceil(decoded.duration * separationRate)), separationRate);
    const player = offline.createBufferSource();
    player.buffer = decoded;
    player.connect(offline.destination);
    player.start(0);
    const rendered = await offline.startRendering();
    const left = rendered.getChannelData(0);
    const right = rendered.numberOfChannels > 1 ? rendered.getChannelData(1) : left;
    const inputPath = `${dir}/${separationInputFile}`;
    const outputPath = `${dir}/${separationOutputFile}`;
    await writeBytes({ path: inputPath, bytes: encodeWav([left, right], separationRate) });
    api.setStatus(text.separating);
    const modelPath = studioContext.musicSettings.separationModelPath || `${dir}/${defaultModelFile}`;
    await separateVocals({ inputPath, outputPath, modelPath });
    const bytes = await readFileBytes({ path: outputPath });
    const voice = await decodeBytes(context, Uint8Array.from(bytes).buffer);
    return await renderTo16kMono(voice);
  } catch (error) {
    api.setStatus(text.separationUnavailable(errorText(error)));
    return null;
  } finally {
    await closeQuietly(context);
  }
}

/** The file road: decoded (or first separated when asked), transcribed and inserted. */
export async function transcribeFile(file: Blob, request: TranscriptionRequest): Promise<void> {
  const api = studioContext.musicApi;
  if (api === undefined) {
    return;
  }
  if (request.studio) {
    const samples = await separateVoiceHd(file);
    if (samples === null) {
      return;
    }
    api.setStatus(text.transcribingSeparated);
    await yieldOnce();
    await insertTranscription(samples, request, text.transcribingSeparated);
    return;
  }
  const Context = audioContextConstructor();
  if (Context === undefined) {
    api.setStatus(text.audioNotSupported);
    return;
  }
  let context: AudioContext | undefined;
  let samples: Float32Array;
  try {
    context = new Context();
    api.setStatus(text.decoding);
    const decoded = await decodeBytes(context, await file.arrayBuffer());
    api.setStatus(text.transcribing);
    await yieldOnce();
    samples = await renderTo16kMono(decoded);
  } catch (error) {
    api.setStatus(text.transcriptionError(errorText(error)));
    return;
  } finally {
    await closeQuietly(context);
  }
  await insertTranscription(samples, request, text.transcribing);
}

/** The microphone road: the running capture stopped, resampled, transcribed and inserted; never separated. */
export async function transcribeMicRecording(request: TranscriptionRequest): Promise<void> {
  const api = studioContext.musicApi;
  const recording = await stopMicCapture();
  if (api === undefined) {
    return;
  }
  if (recording === null) {
    api.setStatus(audioInputTexts.noAudioRecorded);
    return;
  }
  api.setStatus(text.transcribing);
  await yieldOnce();
  await insertTranscription(await resampleTo16k(recording.mono, recording.sr), request, text.transcribing);
}
