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
