// The page's side of the analysis worker: starts the worker when the first
// request comes, sends one request at a time (the others wait their turn),
// passes progress on, and cancels. A cancelled or failed worker is ended and
// the next request starts a new one.

import {
  readReplyMessage, type AnalysisJob, type AnalysisRequestMessage, type AnalysisResults,
} from "./protocol";
import type { RecordingAnalysis, RecordingOptions } from "./recording";
import { analysisMessages } from "./strings";
import type { TranscriptionRequest, TranscriptionResult } from "./transcribe";

/** A started worker as the client uses it, so that a Node worker can stand in for the browser's. */
export interface WorkerPort {
  /** Sends a request, transferring the listed buffers. */
  post(message: AnalysisRequestMessage, transfer: ArrayBuffer[]): void;
  /** Ends the worker at once. */
  terminate(): void;
  /** Installs the handlers of the worker's messages and of its failure. */
  listen(onReply: (data: unknown) => void, onFailure: (message: string) => void): void;
}

/** The part of an AbortSignal the client uses. */
export interface CancelSignal {
  readonly aborted: boolean;
  addEventListener(type: "abort", listener: () => void, options?: { once?: boolean }): void;
  removeEventListener(type: "abort", listener: () => void): void;
}

/** How one call is followed and cancelled. */
export interface AnalysisCallOptions {
  /** Aborting cancels the request: a waiting one is dropped, a running one ends the worker. */
  signal?: CancelSignal;
  /** Told how far the request is, 0..1. */
  onProgress?: (fraction: number) => void;
}

/** The analyses, run in the worker. The samples' buffer is handed over to the worker (see `ownSamples`). */
export interface AnalysisClient {
  /** Transcribes 16 kHz mono samples into a notation block. */
  transcribe(samples: Float32Array, request: TranscriptionRequest, options?: AnalysisCallOptions): Promise<TranscriptionResult>;
  /** Pitch track, Sa and (when asked) raga of 16 kHz mono samples. */
  analyse(samples: Float32Array, recording: RecordingOptions, options?: AnalysisCallOptions): Promise<RecordingAnalysis>;
  /** Cancels every request and ends the worker. */
  dispose(): void;
}

/** The error of a cancelled request; its name is "AbortError". */
export function cancelledError(): Error {
  const error = new Error(analysisMessages.cancelled);
  error.name = "AbortError";
  return error;
}

/**
 * The samples as they are sent: the same array when it covers a whole
 * transferable buffer (the buffer then moves to the worker and the caller's
 * array becomes empty), else a copy, so that a view never gives away the
 * rest of its buffer.
 */
export function ownSamples(samples: Float32Array): Float32Array {
  const whole = samples.byteOffset === 0 && samples.byteLength === samples.buffer.byteLength;
  return whole && samples.buffer instanceof ArrayBuffer ? samples : samples.slice();
}

// The browser's Worker as far as the client uses it, typed here so that this
// module checks without the DOM library, like the rest of the analyses.
interface BrowserWorker {
  postMessage(message: unknown, transfer: ArrayBuffer[]): void;
  terminate(): void;
  onmessage: ((event: { data: unknown }) => void) | null;
  onerror: ((event: { message?: string; preventDefault(): void }) => void) | null;
}

/** File name of the worker's script, built beside the page's scripts. */
export const workerScriptName = "analysis-worker.js";

/** The browser's worker, loaded from `workerScriptName` in the folder of this script. */
export function startBrowserWorker(): WorkerPort {
  const here = (import.meta as unknown as { url: string }).url;
  const Worker = (globalThis as unknown as { Worker: new (url: string) => BrowserWorker }).Worker;
  const worker = new Worker(here.replace(/[^/]*$/, workerScriptName));
  return {
    post: (message, transfer) => worker.postMessage(message, transfer),
    terminate: () => worker.terminate(),
    listen: (onReply, onFailure) => {
      worker.onmessage = (event) => onReply(event.data);
      worker.onerror = (event) => {
        event.preventDefault();
        onFailure(event.message ?? "");
      };
    },
  };
}

interface Pending {
  id: number;
  job: AnalysisJob;
  samples: Float32Array;
  options: AnalysisCallOptions;
  resolve: (result: unknown) => void;
  reject: (error: Error) => void;
  detach: () => void;
}

/** A client that starts its worker with `start` when a request comes. */
export function createAnalysisClient(start: () => WorkerPort = startBrowserWorker): AnalysisClient {
  let worker: WorkerPort | undefined;
  let running: Pending | undefined;
  const waiting: Pending[] = [];
  let nextId = 1;

  const stopWorker = (): void => {
    worker?.terminate();
    worker = undefined;
  };

  const settle = (pending: Pending): void => {
    pending.detach();
    if (running === pending) {
      running = undefined;
    }
  };

  const fail = (pending: Pending, error: Error): void => {
    settle(pending);
    pending.reject(error);
  };

  const onReply = (data: unknown): void => {
    const reply = readReplyMessage(data);
    const current = running;
    if (reply === undefined || current === undefined || reply.id !== current.id) {
      return;
    }
    if (reply.kind === "progress") {
      current.options.onProgress?.(reply.fraction);
      return;
    }
    settle(current);
    if (reply.kind === "done") {
      current.resolve(reply.result);
    } else {
      current.reject(new Error(reply.message));
    }
    pump();
  };

  const onFailure = (message: string): void => {
    const current = running;
    stopWorker();
    if (current !== undefined) {
      fail(current, new Error(message ? `${analysisMessages.workerFailed}: ${message}` : analysisMessages.workerFailed));
    }
    pump();
  };

  function pump(): void {
    if (running !== undefined) {
      return;
    }
    const next = waiting.shift();
    if (next === undefined) {
      return;
    }
    running = next;
    try {
      if (worker === undefined) {
        worker = start();
        worker.listen(onReply, onFailure);
      }
      const samples = ownSamples(next.samples);
      worker.post({ id: next.id, samples, job: next.job }, [samples.buffer as ArrayBuffer]);
    } catch (error) {
      stopWorker();
      fail(next, new Error(`${analysisMessages.workerFailed}: ${error instanceof Error ? error.message : String(error)}`));
      pump();
    }
  }

  function request<K extends AnalysisJob["kind"]>(
    job: AnalysisJob & { kind: K },
    samples: Float32Array,
    options: AnalysisCallOptions = {},
  ): Promise<AnalysisResults[K]> {
    return new Promise<AnalysisResults[K]>((resolve, reject) => {
      const { signal } = options;
      if (signal?.aborted) {
        reject(cancelledError());
        return;
      }
      const onAbort = (): void => {
        const index = waiting.indexOf(pending);
        if (index >= 0) {
          waiting.splice(index, 1);
        } else if (running === pending) {
          // The worker computes without pausing: only ending it stops the work.
          stopWorker();
        } else {
          return;
        }
        fail(pending, cancelledError());
        pump();
      };
      const pending: Pending = {
        id: nextId++,
        job,
        samples,
        options,
        resolve: resolve as (result: unknown) => void,
        reject,
        detach: () => signal?.removeEventListener("abort", onAbort),
      };
      signal?.addEventListener("abort", onAbort, { once: true });
      waiting.push(pending);
      pump();
    });
  }

  return {
    transcribe: (samples, transcription, options) => request({ kind: "transcribe", request: transcription }, samples, options),
    analyse: (samples, recording, options) => request({ kind: "analyse", options: recording }, samples, options),
    dispose: () => {
      const all = [...(running === undefined ? [] : [running]), ...waiting.splice(0)];
      stopWorker();
      for (const pending of all) {
        fail(pending, cancelledError());
      }
    },
  };
}
