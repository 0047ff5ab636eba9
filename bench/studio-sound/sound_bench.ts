// Speed of the sound engine in headless Chromium on one core: rendering a
// 60-second block with percussion (block playback's clip at 44,100 Hz) in
// each voice, as a real-time factor, and the time from pressing play to
// `play_audio` answering (render, encode, hand over) against the render
// alone. Run by bench/studio-sound.sh, which bundles the engine for the page.
//
//   node sound_bench.mjs ENGINE.js CHROMIUM [BRIDGE]

import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, chmodSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

const [engineFile, chromiumPath, bridgePath] = process.argv.slice(2);
if (engineFile === undefined || chromiumPath === undefined) {
  console.error("usage: sound_bench.mjs ENGINE.js CHROMIUM [BRIDGE]");
  process.exit(2);
}

// A block of 120 swaras at 120 bpm in Adi tala with the drums on: 60 s.
const row = "S R G M | P D | N S+ ||";
const blockText = ["raga: Kalyani", "tala: Adi", "tempo: 120", "sruti: D4", "percussion: on", ...Array(15).fill(row)].join("\n");
const voices = ["veena", "violin", "flute", "harmonium", "sine"];
const goal = 0.05;

const folder = mkdtempSync(join(tmpdir(), "orlumi-sound-bench-"));
// Chromium on one core, as the goal is stated.
const pinned = join(folder, "chromium-one-core");
writeFileSync(pinned, `#!/bin/sh\nexec taskset -c 0 ${JSON.stringify(chromiumPath)} "$@"\n`);
chmodSync(pinned, 0o755);

/** Starts `orlumi-bridge --serve` in a scratch folder and answers its address. */
async function startBridge(path: string): Promise<{ url: string; stop: () => void }> {
  const child = spawn(path, ["--serve"], { cwd: folder, stdio: ["ignore", "pipe", "ignore"], env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
  const line = await new Promise<string>((resolve) => createInterface({ input: child.stdout! }).once("line", resolve));
  const match = /serving (http:\/\/\S+)/.exec(line);
  if (!match) {
    child.kill();
    throw new Error(`unexpected first line from orlumi-bridge: ${line}`);
  }
  return { url: match[1]!, stop: () => child.kill("SIGTERM") };
}

const bridge = bridgePath ? await startBridge(bridgePath) : undefined;
const browser = await chromium.launch({ executablePath: pinned, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
try {
  const page = await browser.newPage();
  await page.goto(bridge?.url ?? "about:blank");
  await page.evaluate(`${readFileSync(engineFile, "utf8")}\nglobalThis.orlumiSound = orlumiSound;`);

  console.log("sound: a 60-second block with percussion, rendered in headless Chromium on one core (median of 3 after a warm-up)");
  let worst = 0;
  for (const voice of voices) {
    const ms = (await page.evaluate(
      `(async (sound, text, voice) => {
        const block = sound.parseBlockForBench(text);
        const options = { voice: sound.instrumentVoices[voice], random: sound.seededRandom(1) };
        const times = [];
        // The first round warms the page's compiler up and is not counted.
        for (let round = -1; round < 3; round += 1) {
          const start = performance.now();
          const clip = sound.blockClip(block, { lead: 0.35 });
          await sound.renderBlockToWav({ notes: clip.notes, spb: clip.spb, lead: clip.lead, total: clip.total, meta: block.meta }, options);
          if (round >= 0) times.push(performance.now() - start);
        }
        return times.sort((a, b) => a - b)[1];
      })(globalThis.orlumiSound, ${JSON.stringify(blockText)}, ${JSON.stringify(voice)})`,
    )) as number;
    const factor = ms / 1000 / 60;
    worst = Math.max(worst, factor);
    console.log(`  ${voice.padEnd(10)} ${ms.toFixed(0).padStart(6)} ms  real-time factor ${factor.toFixed(4)} (goal ≤ ${goal}): ${factor <= goal ? "met" : "MISSED"}`);
  }

  if (bridge !== undefined) {
    const [renderMs, handOverMs] = (await page.evaluate(
      `(async (sound, text) => {
        sound.connectStudio(() => ({ instrument: "veena", gamakaPlayback: true }));
        const block = sound.parseBlockForBench(text);
        const options = { random: sound.seededRandom(1) };
        const clip = sound.blockClip(block, { lead: sound.audioStartLatency() });
        const render = { notes: clip.notes, spb: clip.spb, lead: clip.lead, total: clip.total, meta: block.meta };
        let start = performance.now();
        await sound.renderBlockToWav(render, options);
        const renderMs = performance.now() - start;
        start = performance.now();
        const wav = await sound.renderBlockToWav(render, options);
        sound.markAudioBusy(clip.total);
        await sound.playWavBytes(wav);
        const handOverMs = performance.now() - start;
        await sound.stopNativeSound();
        return [renderMs, handOverMs];
      })(globalThis.orlumiSound, ${JSON.stringify(blockText)})`,
    )) as [number, number];
    console.log("sound: from play to play_audio answering (render, encode, 5.3 MB as JSON to the bridge), veena");
    console.log(`  render alone ${renderMs.toFixed(0)} ms; render and hand over ${handOverMs.toFixed(0)} ms`);
  }
  if (worst > goal) {
    process.exitCode = 1;
  }
} finally {
  await browser.close();
  bridge?.stop();
  rmSync(folder, { recursive: true, force: true });
}
