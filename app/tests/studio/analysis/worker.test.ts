import { beforeAll, describe, expect, it } from "vitest";
import {
  createAnalysisClient, handleAnalysisMessage, ownSamples, transcribeAudio, type AnalysisReplyMessage, type WorkerPort,
} from "../../../src/studio/analysis";
import { bundleWorker, startNodeWorker } from "./node-worker";
import { drone, melody, mix, rate, semitoneMelody } from "./signals";

const sa = 196;
const voice = melody(semitoneMelody(sa, [0, 2, 4, 7, 9, 12, null, 12, 9, 7, 4, 2, 0], 0.4));
const recording = mix(voice, drone(sa, voice.length / rate));
const request = { sa: 0, ragaName: "", talaName: "Adi", bpm: 0, studio: false };

function run(data: unknown): AnalysisReplyMessage[] {
  const replies: AnalysisReplyMessage[] = [];
  handleAnalysisMessage(data, (reply) => replies.push(reply));
  return replies;
}

describe("handleAnalysisMessage", () => {
  it("reports rising progress, then the transcription", () => {
    const replies = run({ id: 7, samples: recording.slice(), job: { kind: "transcribe", request } });
    const last = replies.pop();
    expect(last).toEqual({ id: 7, kind: "done", job: "transcribe", result: transcribeAudio(recording, request) });
    const fractions = replies.map((reply) => (reply.kind === "progress" ? reply.fraction : NaN));
    expect(fractions.length).toBeGreaterThan(5);
    expect(fractions.length).toBeLessThanOrEqual(101);
    expect(fractions).toEqual([...fractions].sort((a, b) => a - b));
    expect(fractions.at(-1)).toBe(1);
  });

  it("answers an analysis with the track, Sa and raga", () => {
    const replies = run({ id: 1, samples: recording.slice(), job: { kind: "analyse", options: { sa: 0, raga: true } } });
    const done = replies.at(-1);
    expect(done?.kind === "done" && done.job === "analyse").toBe(true);
    if (done?.kind === "done" && done.job === "analyse") {
      expect(done.result.track.f0.length).toBe(Math.floor((recording.length - 2048) / 256) + 1);
      expect(Math.abs(1200 * Math.log2(done.result.sa / sa))).toBeLessThan(20);
      expect(done.result.raga?.name).toBe("Mohanam");
    }
    const chosen = run({ id: 2, samples: recording.slice(), job: { kind: "analyse", options: { sa: 300, raga: false } } }).at(-1);
    expect(chosen).toMatchObject({ kind: "done", result: { sa: 300, raga: null } });
  });

  it.each([
    ["not a request", { id: 3, samples: [1, 2, 3], job: { kind: "transcribe", request } }, 3],
    ["an unknown job", { id: 4, samples: new Float32Array(8), job: { kind: "dance" } }, 4],
    ["no id at all", "hello", -1],
  ])("fails for %s", (_name, data, id) => {
    expect(run(data)).toEqual([{ id, kind: "failed", message: "unknown analysis request" }]);
  });
});

describe("ownSamples", () => {
  it("hands over a whole buffer and copies a view", () => {
    const whole = new Float32Array(8);
    expect(ownSamples(whole)).toBe(whole);
    const view = whole.subarray(2, 4);
    const copy = ownSamples(view);
    expect(copy).not.toBe(view);
    expect(copy.buffer.byteLength).toBe(8);
  });
});

// A stand-in worker that answers only when told, to follow the client's queue.
function heldWorker(log: string[]): { start: () => WorkerPort; answer: (fraction?: number) => void } {
  let reply: ((data: unknown) => void) | undefined;
  let current: number | undefined;
  return {
    start: () => {
      log.push("start");
      return {
        post: (message) => {
          log.push(`post ${message.id}`);
          current = message.id;
        },
        terminate: () => log.push("terminate"),
        listen: (onReply) => {
          reply = onReply;
        },
      };
    },
    answer: (fraction) => {
      if (fraction !== undefined) {
        reply?.({ id: current, kind: "progress", fraction });
      } else {
        reply?.({ id: current, kind: "done", job: "transcribe", result: { block: `#${current}`, saNote: "" } });
      }
    },
  };
}

describe("createAnalysisClient", () => {
  it("sends one request at a time, in order, passing progress on", async () => {
    const log: string[] = [];
    const held = heldWorker(log);
    const client = createAnalysisClient(held.start);
    const progress: number[] = [];
    const first = client.transcribe(new Float32Array(4), request, { onProgress: (fraction) => progress.push(fraction) });
    const second = client.transcribe(new Float32Array(4), request);
    expect(log).toEqual(["start", "post 1"]);
    held.answer(0.5);
    held.answer();
    await expect(first).resolves.toEqual({ block: "#1", saNote: "" });
    expect(progress).toEqual([0.5]);
    expect(log).toEqual(["start", "post 1", "post 2"]);
    held.answer();
    await expect(second).resolves.toEqual({ block: "#2", saNote: "" });
  });

  it("cancels a waiting request without the worker, and a running one by ending it", async () => {
    const log: string[] = [];
    const held = heldWorker(log);
    const client = createAnalysisClient(held.start);
    const running = new AbortController();
    const waiting = new AbortController();
    const first = client.transcribe(new Float32Array(4), request, { signal: running.signal });
    const second = client.transcribe(new Float32Array(4), request, { signal: waiting.signal });
    const third = client.transcribe(new Float32Array(4), request);
    waiting.abort();
    await expect(second).rejects.toMatchObject({ name: "AbortError", message: "analysis cancelled" });
    running.abort();
    await expect(first).rejects.toMatchObject({ name: "AbortError" });
    // The third request goes to a new worker.
    expect(log).toEqual(["start", "post 1", "terminate", "start", "post 3"]);
    held.answer();
    await expect(third).resolves.toEqual({ block: "#3", saNote: "" });
    const aborted = new AbortController();
    aborted.abort();
    await expect(client.transcribe(new Float32Array(4), request, { signal: aborted.signal })).rejects.toMatchObject({
      name: "AbortError",
    });
  });

  it("reports a worker that fails to start or breaks, and starts afresh for the next request", async () => {
    let starts = 0;
    let fail: ((message: string) => void) | undefined;
    const client = createAnalysisClient(() => {
      starts += 1;
      if (starts === 1) {
        throw new Error("blocked by policy");
      }
      return { post: () => fail?.("script error"), terminate: () => undefined, listen: (_reply, onFailure) => (fail = onFailure) };
    });
    await expect(client.transcribe(new Float32Array(4), request)).rejects.toThrow("analysis worker failed: blocked by policy");
    await expect(client.transcribe(new Float32Array(4), request)).rejects.toThrow("analysis worker failed: script error");
    expect(starts).toBe(2);
  });
});

describe("the worker in a worker thread", () => {
  let script = "";
  beforeAll(async () => {
    script = await bundleWorker();
  });

  it("transcribes as the page's thread would, the samples handed over", async () => {
    const client = createAnalysisClient(() => startNodeWorker(script));
    try {
      const samples = recording.slice();
      const progress: number[] = [];
      const result = await client.transcribe(samples, request, { onProgress: (fraction) => progress.push(fraction) });
      expect(result).toEqual(transcribeAudio(recording, request));
      expect(samples).toHaveLength(0);
      expect(progress.at(-1)).toBe(1);
      const analysis = await client.analyse(recording.slice(), { sa: 0, raga: true });
      expect(analysis.raga?.name).toBe("Mohanam");
    } finally {
      client.dispose();
    }
  });

  it("stops a long analysis when cancelled and serves the next request", async () => {
    const client = createAnalysisClient(() => startNodeWorker(script));
    try {
      const controller = new AbortController();
      const long = client.transcribe(new Float32Array(rate * 120), request, {
        signal: controller.signal,
        onProgress: () => controller.abort(),
      });
      await expect(long).rejects.toMatchObject({ name: "AbortError" });
      await expect(client.transcribe(recording.slice(), request)).resolves.toEqual(transcribeAudio(recording, request));
    } finally {
      client.dispose();
    }
  });
});
