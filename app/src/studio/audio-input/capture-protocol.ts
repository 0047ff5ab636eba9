// What the page and the capture's audio-thread processor agree on.

/** The processor's registered name. */
export const captureProcessorName = "orlumi-capture";
/** The processor's script, built beside the page's scripts under /assets/. */
export const captureWorkletScript = "assets/capture-worklet.js";
/** The page's word to the processor: post no more blocks. */
export const captureStop = "stop";
/** The processor's answer to a stop: every block it posted came before it. */
export const captureStopped = "stopped";
