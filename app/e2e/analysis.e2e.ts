// The analysis worker as the page starts it: its script comes from the
// page's own origin under the page's content security policy, and answers.

import { expect, test } from "./fixtures";

test("the analysis worker loads beside the page's scripts and tracks two notes", async ({ page }) => {
  const reply = await page.evaluate(async () => {
    const script = new URL("/assets/analysis-worker.js", location.href);
    const worker = new Worker(script);
    // 220 Hz for half a second, then 330 Hz.
    const samples = Float32Array.from({ length: 16_000 }, (_, i) =>
      0.3 * Math.sin((2 * Math.PI * (i < 8000 ? 220 : 330) * i) / 16_000));
    try {
      return await new Promise<unknown>((resolve, reject) => {
        worker.onmessage = (event: MessageEvent<{ kind: string }>) => {
          if (event.data.kind !== "progress") {
            resolve(event.data);
          }
        };
        worker.onerror = (event) => reject(new Error(`worker failed: ${event.message}`));
        worker.postMessage({ id: 1, samples, job: { kind: "analyse", options: { sa: 0, raga: false } } }, [samples.buffer]);
      });
    } finally {
      worker.terminate();
    }
  });
  expect(reply).toMatchObject({ id: 1, kind: "done", job: "analyse", result: { raga: null } });
  const { result } = reply as { result: { sa: number; track: { f0: number[] } } };
  expect(result.track.f0).toHaveLength(55);
  // Frames 5 and 40 lie wholly inside the first and the second note.
  expect(Math.abs(1200 * Math.log2(result.track.f0[5]! / 220))).toBeLessThan(50);
  expect(Math.abs(1200 * Math.log2(result.track.f0[40]! / 330))).toBeLessThan(50);
  expect(result.sa).toBeGreaterThan(0);
});

test("the page's policy plays audio from a blob: address but refuses a worker built from a blob: script", async ({ page }) => {
  const outcome = await page.evaluate(async () => {
    // A tenth of a second of silence as a WAV: 16-bit mono at 8 kHz.
    const frames = 800;
    const bytes = new DataView(new ArrayBuffer(44 + 2 * frames));
    const tag = (at: number, text: string) => [...text].forEach((c, i) => bytes.setUint8(at + i, c.charCodeAt(0)));
    tag(0, "RIFF"); bytes.setUint32(4, 36 + 2 * frames, true); tag(8, "WAVEfmt ");
    bytes.setUint32(16, 16, true); bytes.setUint16(20, 1, true); bytes.setUint16(22, 1, true);
    bytes.setUint32(24, 8000, true); bytes.setUint32(28, 16_000, true); bytes.setUint16(32, 2, true); bytes.setUint16(34, 16, true);
    tag(36, "data"); bytes.setUint32(40, 2 * frames, true);
    const audio = new Audio(URL.createObjectURL(new Blob([bytes.buffer], { type: "audio/wav" })));
    const media = await new Promise<string>((resolve) => {
      audio.onloadedmetadata = () => resolve("loaded");
      audio.onerror = () => resolve("refused");
    });
    const script = URL.createObjectURL(new Blob(["postMessage('ran')"], { type: "text/javascript" }));
    const worker = await new Promise<string>((resolve) => {
      try {
        const started = new Worker(script);
        started.onmessage = () => resolve("ran");
        started.onerror = () => resolve("refused");
      } catch {
        resolve("refused");
      }
      setTimeout(() => resolve("refused"), 3000);
    });
    return { media, worker };
  });
  expect(outcome).toEqual({ media: "loaded", worker: "refused" });
});
