// The page's one microphone capture: one recording at a time across every
// tool. Blocks of the first input channel are copied as they arrive and
// joined when the capture stops; the node runs through a silent gain so the
// microphone is never heard.
//
// The blocks are gathered on the audio thread (capture-worklet.ts) and wait
// in order for the page. A script processing node, which hands each block
// to the page's own thread, stands in only where the web view has no audio
// worklets: when that thread is busy for longer than a block (a loaded
// machine), such a node drops blocks or hands over one it has begun to fill
// again, and the recording loses time and repeats sounds.

import { captureProcessorName, captureStop, captureStopped, captureWorkletScript } from "./capture-protocol";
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
  node: AudioNode;
  blocks: Float32Array[];
  /** Waits until every block captured so far has arrived, then no more come. */
  settle: () => Promise<void>;
  /** A stop is taking the last blocks: a second stop answers null, an abort ends it at once. */
  stopping?: true;
}

// How long a stop waits for the audio thread's last blocks, and a start for
// the processor's script (a web view that never finishes loading it records
// with the script processing node instead).
const settleTimeoutMs = 2000;
const loadTimeoutMs = 5000;

function loadModule(context: AudioContext, url: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("the capture processor did not load")), loadTimeoutMs);
    context.audioWorklet.addModule(url).then(
      () => {
        clearTimeout(timer);
        resolve();
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error);
      },
    );
  });
}

/** The capture node on the audio thread, or undefined where the web view cannot run it. */
async function workletCapture(context: AudioContext, blocks: Float32Array[]): Promise<Pick<Capture, "node" | "settle"> | undefined> {
  if (context.audioWorklet === undefined || typeof AudioWorkletNode !== "function") {
    return undefined;
  }
  try {
    await loadModule(context, new URL(captureWorkletScript, document.baseURI).href);
    const node = new AudioWorkletNode(context, captureProcessorName, {
      numberOfInputs: 1,
      numberOfOutputs: 1,
      outputChannelCount: [1],
      // One channel, as the script processing node's input: a stereo microphone is mixed down.
      channelCount: 1,
      channelCountMode: "explicit",
      channelInterpretation: "speakers",
      processorOptions: { blockFrames: captureBlockFrames },
    });
    let stopped: (() => void) | undefined;
    node.port.onmessage = (event: MessageEvent<unknown>) => {
      if (event.data instanceof Float32Array) {
        blocks.push(event.data);
      } else if (event.data === captureStopped) {
        stopped?.();
      }
    };
    const settle = () =>
      new Promise<void>((resolve) => {
        const timer = setTimeout(resolve, settleTimeoutMs);
        stopped = () => {
          clearTimeout(timer);
          resolve();
        };
        node.port.postMessage(captureStop);
      });
    return { node, settle };
  } catch {
    return undefined;
  }
}

/** The script processing node: every processed block's copy, taken on the page's thread. */
function processorCapture(context: AudioContext, blocks: Float32Array[]): Pick<Capture, "node" | "settle"> {
  const node = context.createScriptProcessor(captureBlockFrames, 1, 1);
  node.onaudioprocess = (event) => {
    blocks.push(event.inputBuffer.getChannelData(0).slice());
  };
  return {
    node,
    settle: async () => {
      node.onaudioprocess = null;
    },
  };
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
  let context: AudioContext | undefined;
  let stream: MediaStream | undefined;
  const closeAll = async (): Promise<void> => {
    for (const track of stream?.getTracks() ?? []) track.stop();
    await closeQuietly(context);
  };
  try {
    // The node is ready before the microphone opens, so that the recording
    // begins as soon as the stream is there.
    const blocks: Float32Array[] = [];
    let recorder: Pick<Capture, "node" | "settle">;
    try {
      context = new Context();
      recorder = (await workletCapture(context, blocks)) ?? processorCapture(context, blocks);
    } catch {
      await closeAll();
      report(audioInputTexts.recordingNotSupported);
      return false;
    }
    try {
      stream = await media.getUserMedia({ audio: true, video: false });
    } catch {
      await closeAll();
      report(audioInputTexts.microphoneUnavailable);
      return false;
    }
    if (abortWhileStarting) {
      await closeAll();
      return false;
    }
    try {
      const silent = context.createGain();
      silent.gain.value = 0;
      context.createMediaStreamSource(stream).connect(recorder.node);
      recorder.node.connect(silent);
      silent.connect(context.destination);
    } catch {
      await closeAll();
      report(audioInputTexts.recordingNotSupported);
      return false;
    }
    capture = { context, stream, blocks, ...recorder };
    return true;
  } finally {
    starting = false;
  }
}

async function release(running: Capture): Promise<void> {
  capture = undefined;
  try {
    running.node.disconnect();
  } catch {
    // Already disconnected.
  }
  for (const track of running.stream.getTracks()) track.stop();
  await closeQuietly(running.context);
}

/** Ends the capture and answers what it recorded, or null when none runs or nothing arrived. */
export async function stopMicCapture(): Promise<MicRecording | null> {
  const running = capture;
  if (running === undefined || running.stopping) {
    return null;
  }
  const sr = running.context.sampleRate;
  running.stopping = true;
  await running.settle();
  if (capture !== running) {
    // Aborted while the last blocks came: nothing is answered.
    return null;
  }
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
