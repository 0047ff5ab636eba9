// The page's one microphone capture: one recording at a time across every
// tool. Blocks of the first input channel are copied as they arrive and
// joined when the capture stops; the node runs through a silent gain so the
// microphone is never heard.

import { audioContextConstructor, closeQuietly } from "./decode";
import { audioInputTexts } from "./strings";

/** A finished capture: every sample in order, at the context's rate. */
export interface MicRecording {
  mono: Float32Array;
  sr: number;
}

/** Frames per processed block. */
export const captureBlockFrames = 4096;

interface Capture {
  context: AudioContext;
  stream: MediaStream;
  node: ScriptProcessorNode;
  blocks: Float32Array[];
}

let capture: Capture | undefined;
// True while a start waits for the stream, so that a second start meanwhile is refused too.
let starting = false;
// Set by an abort that comes while a start waits: the stream it brings is closed at once.
let abortWhileStarting = false;

/** True while a capture runs or is being started. */
export function micCaptureRunning(): boolean {
  return capture !== undefined || starting;
}

/**
 * Starts the capture; answers true when recording started. A start while
 * another capture runs is refused with a status and opens no stream.
 */
export async function startMicCapture(report: (text: string) => void): Promise<boolean> {
  if (micCaptureRunning()) {
    report(audioInputTexts.recordingAlreadyRunning);
    return false;
  }
  const Context = audioContextConstructor();
  const media = (globalThis as { navigator?: Navigator }).navigator?.mediaDevices;
  if (Context === undefined || typeof media?.getUserMedia !== "function") {
    report(audioInputTexts.recordingNotSupported);
    return false;
  }
  starting = true;
  abortWhileStarting = false;
  let stream: MediaStream;
  try {
    stream = await media.getUserMedia({ audio: true, video: false });
  } catch {
    report(audioInputTexts.microphoneUnavailable);
    return false;
  } finally {
    starting = false;
  }
  if (abortWhileStarting) {
    for (const track of stream.getTracks()) track.stop();
    return false;
  }
  try {
    const context = new Context();
    const node = context.createScriptProcessor(captureBlockFrames, 1, 1);
    const blocks: Float32Array[] = [];
    node.onaudioprocess = (event) => {
      blocks.push(event.inputBuffer.getChannelData(0).slice());
    };
    const silent = context.createGain();
    silent.gain.value = 0;
    context.createMediaStreamSource(stream).connect(node);
    node.connect(silent);
    silent.connect(context.destination);
    capture = { context, stream, node, blocks };
    return true;
  } catch {
    for (const track of stream.getTracks()) track.stop();
    report(audioInputTexts.recordingNotSupported);
    return false;
  }
}

async function release(running: Capture): Promise<void> {
  capture = undefined;
  try {
    running.node.disconnect();
  } catch {
    // Already disconnected.
  }
  running.node.onaudioprocess = null;
  for (const track of running.stream.getTracks()) track.stop();
  await closeQuietly(running.context);
}

/** Ends the capture and answers what it recorded, or null when none runs or nothing arrived. */
export async function stopMicCapture(): Promise<MicRecording | null> {
  const running = capture;
  if (running === undefined) {
    return null;
  }
  const sr = running.context.sampleRate;
  await release(running);
  const total = running.blocks.reduce((sum, block) => sum + block.length, 0);
  if (total === 0) {
    return null;
  }
  const mono = new Float32Array(total);
  let at = 0;
  for (const block of running.blocks) {
    mono.set(block, at);
    at += block.length;
  }
  return { mono, sr };
}

/** Ends the capture and drops its samples. */
export async function abortMicCapture(): Promise<void> {
  abortWhileStarting = starting;
  if (capture !== undefined) {
    await release(capture);
  }
}
