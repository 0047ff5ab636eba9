// The microphone capture's processor, run on the audio thread: it gathers
// the input into blocks and posts each whole block to the page. Posted
// blocks wait in order until the page takes them, so a page busy for a
// while (a loaded machine) loses no audio and never reads a block that the
// audio thread has already begun to fill again. Built as a script of its own
// (scripts/build.mjs) and loaded with the audio context's addModule.

import { captureProcessorName, captureStop, captureStopped } from "./capture-protocol";

// The audio worklet's scope, declared here: the DOM library does not describe it.
declare abstract class AudioWorkletProcessor {
  readonly port: MessagePort;
  constructor(options?: { processorOptions?: unknown });
}
declare function registerProcessor(name: string, processor: new (options: { processorOptions?: unknown }) => AudioWorkletProcessor): void;

class CaptureProcessor extends AudioWorkletProcessor {
  private readonly frames: number;
  private block: Float32Array;
  private filled = 0;
  private stopped = false;

  constructor(options: { processorOptions?: unknown }) {
    super(options);
    const frames = (options.processorOptions as { blockFrames?: number } | undefined)?.blockFrames;
    this.frames = frames !== undefined && frames > 0 ? frames : 4096;
    this.block = new Float32Array(this.frames);
    // No block after a stop; the answer follows every block posted before it.
    this.port.onmessage = (event) => {
      if (event.data !== captureStop) return;
      this.stopped = true;
      this.port.postMessage(captureStopped);
    };
  }

  process(inputs: Float32Array[][]): boolean {
    if (this.stopped) return false;
    const channel = inputs[0]?.[0];
    if (channel === undefined) return true;
    for (let offset = 0; offset < channel.length; ) {
      const take = Math.min(channel.length - offset, this.frames - this.filled);
      this.block.set(channel.subarray(offset, offset + take), this.filled);
      this.filled += take;
      offset += take;
      if (this.filled === this.frames) {
        this.port.postMessage(this.block, [this.block.buffer]);
        this.block = new Float32Array(this.frames);
        this.filled = 0;
      }
    }
    return true;
  }
}

registerProcessor(captureProcessorName, CaptureProcessor);
