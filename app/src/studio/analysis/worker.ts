// The analysis worker: runs the shared-spectrum analyses off the page's
// thread. Started by the page on demand (see client.ts); the handler is
// exported so that it runs in Node as well.

import { progressStep, readRequestMessage, type AnalysisReplyMessage } from "./protocol";
import { analyseRecording } from "./recording";
import { analysisMessages } from "./strings";
import { transcribeAudio } from "./transcribe";

/** Sends one reply to the page. */
export type ReplyPort = (reply: AnalysisReplyMessage) => void;

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Handles one message from the page: runs its request to the end, reporting
 * progress, and answers with the result or the failure. A message that is
 * not a request is answered with a failure when it carries an id.
 */
export function handleAnalysisMessage(data: unknown, reply: ReplyPort): void {
  const message = readRequestMessage(data);
  if (message === undefined) {
    const id = typeof data === "object" && data !== null && "id" in data ? Number(data.id) : -1;
    reply({ id, kind: "failed", message: analysisMessages.badRequest });
    return;
  }
  const { id, samples, job } = message;
  let reported = 0;
  const progress = (fraction: number): void => {
    if (fraction >= reported + progressStep || (fraction >= 1 && reported < 1)) {
      reported = fraction;
      reply({ id, kind: "progress", fraction });
    }
  };
  try {
    if (job.kind === "transcribe") {
      reply({ id, kind: "done", job: "transcribe", result: transcribeAudio(samples, job.request, progress) });
    } else {
      reply({ id, kind: "done", job: "analyse", result: analyseRecording(samples, job.options, progress) });
    }
  } catch (error) {
    reply({ id, kind: "failed", message: errorText(error) });
  }
}

// The worker's global scope, as far as this entry uses it.
interface WorkerScope {
  importScripts?: unknown;
  postMessage?: (message: unknown) => void;
  onmessage?: ((event: { data: unknown }) => void) | null;
}

// Inside a worker (the only scope with importScripts) listen to the page.
const scope = globalThis as unknown as WorkerScope;
if (typeof scope.importScripts === "function" && typeof scope.postMessage === "function") {
  const post = scope.postMessage.bind(globalThis);
  scope.onmessage = (event) => handleAnalysisMessage(event.data, post);
}
