// Speed of the sound engine in headless Chromium on one core: rendering a
// 60-second block with percussion (block playback's clip at 44,100 Hz) in
// each voice, as a real-time factor; and, against the bridge, handing the
// clip over: the page's share (from the render's end until the request has
// left), the back end's answer to the same request through `--stdio` and
// through the web mode's request path, and the whole of pressing play until
// `play_audio` has answered against the render alone; then the same in the
// window's own transport, through the window driver (window_driver.cpp)
// under Xvfb. Run by bench/studio-sound.sh, which bundles the engine for the
// page.
//
//   node sound_bench.mjs ENGINE.js CHROMIUM [BRIDGE [WINDOW_DRIVER]]

import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, chmodSync } from "node:fs";
import { request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";
import { requestText } from "../../app/src/backend/request-text";

const [engineFile, chromiumPath, bridgePath, windowDriver] = process.argv.slice(2);
if (engineFile === undefined || chromiumPath === undefined) {
  console.error("usage: sound_bench.mjs ENGINE.js CHROMIUM [BRIDGE [WINDOW_DRIVER]]");
  process.exit(2);
}

// A block of 120 swaras at 120 bpm in Adi tala with the drums on: 60 s.
const row = "S R G M | P D | N S+ ||";
const blockText = ["raga: Kalyani", "tala: Adi", "tempo: 120", "sruti: D4", "percussion: on", ...Array(15).fill(row)].join("\n");
const voices = ["veena", "violin", "flute", "harmonium", "sine"];
const goal = 0.05;
/** The page's share of handing a clip over, against the render. */
const pageShareGoal = 0.3;
/** The back end's answer to the clip's request, in milliseconds. */
const answerGoalMs = 400;
let missed = false;

/** Prints one figure against its goal, remembering a miss. */
function report(label: string, figure: string, met: boolean, goalText: string, detail = ""): void {
  missed ||= !met;
  console.log(`  ${label.padEnd(56)} ${figure.padStart(7)} (goal ${goalText}): ${met ? "met" : "MISSED"}${detail}`);
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

const folder = mkdtempSync(join(tmpdir(), "orlumi-sound-bench-"));
// Chromium on one core, as the goal is stated.
const pinned = join(folder, "chromium-one-core");
writeFileSync(pinned, `#!/bin/sh\nexec taskset -c 0 ${JSON.stringify(chromiumPath)} "$@"\n`);
chmodSync(pinned, 0o755);

/** Times the back end's answer to one request sent through `orlumi-bridge --stdio`, the median of `rounds`. */
async function stdioAnswerMs(path: string, text: Uint8Array, rounds: number): Promise<number> {
  const child = spawn(path, ["--stdio"], { cwd: folder, stdio: ["pipe", "pipe", "ignore"], env: { ...process.env, SDL_AUDIODRIVER: "dummy" } });
  const waiting: ((line: string) => void)[] = [];
  createInterface({ input: child.stdout! }).on("line", (line) => waiting.shift()?.(line));
  const ask = (body: Uint8Array | string) =>
    new Promise<string>((resolve) => {
      waiting.push(resolve);
      child.stdin!.write(body);
      child.stdin!.write("\n");
    });
  try {
    await ask('{"cmd":"stop_audio"}');
    const times: number[] = [];
    for (let round = -1; round < rounds; round += 1) {
      const start = performance.now();
      const answer = await ask(text);
      if (!answer.includes('"ok":true')) throw new Error(`play_audio through --stdio answered ${answer.slice(0, 200)}`);
      if (round >= 0) times.push(performance.now() - start);
    }
    return median(times);
  } finally {
    child.stdin!.end();
    child.kill("SIGTERM");
  }
}

/** Times the back end's answer to one request posted to the web mode's /invoke, the median of `rounds`. */
async function webAnswerMs(url: string, text: Uint8Array, rounds: number): Promise<number> {
  const address = new URL(url);
  const post = () =>
    new Promise<string>((resolve, reject) => {
      const sent = httpRequest(
        {
          host: address.hostname, port: address.port, path: "/invoke", method: "POST",
          headers: { "Content-Type": "application/json", "Content-Length": text.length, "X-Orlumi-Token": address.searchParams.get("token")! },
        },
        (response) => {
          let body = "";
          response.setEncoding("utf8");
          response.on("data", (piece: string) => (body += piece));
          response.on("end", () => resolve(body));
        },
      );
      sent.on("error", reject);
      sent.end(text);
    });
  const times: number[] = [];
  for (let round = -1; round < rounds; round += 1) {
    const start = performance.now();
    const answer = await post();
    if (!answer.includes('"ok":true')) throw new Error(`play_audio through the web mode answered ${answer.slice(0, 200)}`);
    if (round >= 0) times.push(performance.now() - start);
  }
  return median(times);
}

/**
 * Presses the block's ▶ Play in the program's window under Xvfb, the block
 * in a note of its own; the driver prints its figures and fails on a miss.
 * The window is not pinned to one core: its page, its web engine's helpers
 * and the back end are one program.
 */
function driveWindow(driver: string): void {
  const note = join(folder, "Sound bench.md");
  writeFileSync(note, ["# Sound bench", "", "```carnatic", blockText, "```", ""].join("\n"));
  const run = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x800x24", driver, note], {
    cwd: folder,
    stdio: ["ignore", "inherit", "pipe"],
    timeout: 600_000,
    env: {
      ...process.env, SDL_AUDIODRIVER: "dummy", NO_AT_BRIDGE: "1",
      XDG_DATA_HOME: join(folder, "data"), XDG_CACHE_HOME: join(folder, "cache"), XDG_CONFIG_HOME: join(folder, "config"),
    },
  });
  if (run.error !== undefined) {
    console.log(`sound: the window's own transport not measured: ${run.error.message} (xvfb-run is in Debian's xvfb)`);
    missed = true;
  } else if (run.status !== 0) {
    missed = true;
    if (run.status !== 1) console.log(run.stderr.toString().split("\n").slice(-20).join("\n"));
  }
}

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

let worst = 0;
const bridge = bridgePath ? await startBridge(bridgePath) : undefined;
const browser = await chromium.launch({ executablePath: pinned, headless: true, args: ["--no-sandbox", "--disable-gpu"] });
try {
  const page = await browser.newPage();
  await page.goto(bridge?.url ?? "about:blank");
  await page.evaluate(`${readFileSync(engineFile, "utf8")}\nglobalThis.orlumiSound = orlumiSound;`);

  console.log("sound: a 60-second block with percussion, rendered in headless Chromium on one core (median of 3 after a warm-up)");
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
    // Each round renders the clip alone, then renders it again and hands it
    // over as block playback does; the moment the request leaves the page is
    // when the transport calls fetch. The first round warms up (and opens the
    // event stream) and is not counted.
    const handOver = (await page.evaluate(
      `(async (sound, text) => {
        sound.connectStudio(() => ({ instrument: "veena", gamakaPlayback: true }));
        const block = sound.parseBlockForBench(text);
        const options = { random: sound.seededRandom(1) };
        const send = globalThis.fetch;
        let leftAt = 0;
        globalThis.fetch = (...request) => {
          leftAt ||= performance.now();
          return send(...request);
        };
        const rounds = [];
        let wav;
        for (let round = -1; round < 3; round += 1) {
          const clip = sound.blockClip(block, { lead: sound.audioStartLatency() });
          const render = { notes: clip.notes, spb: clip.spb, lead: clip.lead, total: clip.total, meta: block.meta };
          let start = performance.now();
          await sound.renderBlockToWav(render, options);
          const renderMs = performance.now() - start;
          start = performance.now();
          wav = await sound.renderBlockToWav(render, options);
          const renderedAt = performance.now();
          leftAt = 0;
          sound.markAudioBusy(clip.total);
          await sound.playWavBytes(wav);
          const answeredAt = performance.now();
          await sound.stopNativeSound();
          if (round >= 0) rounds.push({ renderMs, shareMs: leftAt - renderedAt, answerMs: answeredAt - leftAt, wholeMs: answeredAt - start });
        }
        globalThis.fetch = send;
        let binary = "";
        for (let at = 0; at < wav.length; at += 0x8000) binary += String.fromCharCode(...wav.subarray(at, at + 0x8000));
        return { rounds, wav: btoa(binary) };
      })(globalThis.orlumiSound, ${JSON.stringify(blockText)})`,
    )) as { rounds: { renderMs: number; shareMs: number; answerMs: number; wholeMs: number }[]; wav: string };
    const wav = new Uint8Array(Buffer.from(handOver.wav, "base64"));
    const text = requestText("play_audio", { bytes: wav }) as Uint8Array;
    const renderMs = median(handOver.rounds.map((round) => round.renderMs));
    const shareMs = median(handOver.rounds.map((round) => round.shareMs));
    const wholeMs = median(handOver.rounds.map((round) => round.wholeMs));
    // Per round, so that one slow render does not stand against another round's quick one.
    const wholeRatio = median(handOver.rounds.map((round) => round.wholeMs / round.renderMs));
    const pageAnswerMs = median(handOver.rounds.map((round) => round.answerMs));
    const stdioMs = await stdioAnswerMs(bridgePath!, text, 5);
    const webMs = await webAnswerMs(bridge.url, text, 5);
    // The browser's own share of the request's way: from the page to the
    // answer, less the back end's answer to the same bytes from a bare client.
    const browserMs = Math.max(0, pageAnswerMs - webMs);
    // What the goals above leave for the whole: the render, the page's share
    // and the answer, and in the web mode the browser's own transfer.
    const wholeGoal = 1 + pageShareGoal + (answerGoalMs + browserMs) / renderMs;
    console.log(
      `sound: handing the clip over (veena, ${(wav.length / 1e6).toFixed(1)} MB of WAV, ${(text.length / 1e6).toFixed(1)} MB of request; medians)`,
    );
    console.log(`  render alone ${renderMs.toFixed(0)} ms`);
    report("hand-over: page's share (render's end → request left) / render", (shareMs / renderMs).toFixed(3),
      shareMs <= pageShareGoal * renderMs, `≤ ${pageShareGoal}`, `  (${shareMs.toFixed(0)} ms)`);
    report("back end's answer to the request, --stdio, ms", stdioMs.toFixed(0), stdioMs <= answerGoalMs, `≤ ${answerGoalMs}`);
    report("back end's answer to the request, web mode, ms", webMs.toFixed(0), webMs <= answerGoalMs, `≤ ${answerGoalMs}`);
    console.log(`  (request left → answered, seen from the page: ${pageAnswerMs.toFixed(0)} ms, of which Chromium's own transfer ${browserMs.toFixed(0)} ms)`);
    report("▶ → play_audio answered / render alone, web mode", wholeRatio.toFixed(2), wholeRatio <= wholeGoal,
      `≤ ${wholeGoal.toFixed(2)}`, `  (${wholeMs.toFixed(0)} ms)`);
  }
} finally {
  await browser.close();
  bridge?.stop();
}
try {
  if (windowDriver !== undefined) {
    driveWindow(windowDriver);
  }
  if (worst > goal || missed) {
    process.exitCode = 1;
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
