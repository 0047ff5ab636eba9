// Accuracy and speed of the studio's analyses, side by side with aubio's
// yinfft pitch tracker on the same files: pitch tracking of voice-like
// renditions with a known f0, the tonic over renditions with Sa from C3 to
// C5, raga identification over 20 ragas, ten minutes of white noise (which
// must come out as no clear pitch), and a 3-minute recording transcribed in
// the analysis worker. Run by bench/studio-analysis.sh, which passes the
// bundled worker script as the first argument.

import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  analyseRecording, analyseSpectrum, autoSa, createAnalysisClient, ragaByName, trackPitch, trackPitchOn, transcribeAudio,
} from "./imports";
import { startNodeWorker } from "../../app/tests/studio/analysis/node-worker";
import { addInto, addNoise, improvise, rate, sing, tanpura, type Rendition, type SungNote } from "./voice";
import { quantised, writeWav } from "./wav";

const workerScript = process.argv[2] ?? "";
const scratch = mkdtempSync(join(tmpdir(), "orlumi-analysis-bench-"));
const cents = (a: number, b: number): number => 1200 * Math.log2(a / b);
const percent = (part: number, whole: number): string => `${((100 * part) / Math.max(1, whole)).toFixed(1)}%`;

// ---------------------------------------------------------------- pitch

interface Estimate {
  /** Seconds of each estimate, as the tool reports it. */
  times: number[];
  hz: number[];
}

interface Scores {
  voiced: number;
  unvoiced: number;
  correct: number;
  recalled: number;
  falseAlarms: number;
}

function score(estimate: Estimate, truth: Float32Array, delta: number, into: Scores): void {
  estimate.times.forEach((time, index) => {
    const at = Math.round((time + delta) * rate);
    if (at < 0 || at >= truth.length) {
      return;
    }
    const reference = truth[at]!;
    const hz = estimate.hz[index]!;
    if (reference > 0) {
      into.voiced += 1;
      if (hz > 0) {
        into.recalled += 1;
        if (Math.abs(cents(hz, reference)) <= 50) {
          into.correct += 1;
        }
      }
    } else {
      into.unvoiced += 1;
      if (hz > 0) {
        into.falseAlarms += 1;
      }
    }
  });
}

const emptyScores = (): Scores => ({ voiced: 0, unvoiced: 0, correct: 0, recalled: 0, falseAlarms: 0 });

function ours(samples: Float32Array): { estimate: Estimate; ms: number } {
  const start = performance.now();
  const track = trackPitch(samples, rate);
  const ms = performance.now() - start;
  // Frame k spans samples k·256 .. k·256 + 2047: it is read at its centre.
  return { estimate: { times: track.f0.map((_, k) => (k * 256 + 1024) / rate), hz: track.f0 }, ms };
}

function aubio(path: string): { estimate: Estimate; ms: number } {
  const start = performance.now();
  const run = spawnSync("aubiopitch", ["-i", path, "-p", "yinfft", "-r", String(rate), "-B", "2048", "-H", "256"], {
    encoding: "utf8",
  });
  const ms = performance.now() - start;
  if (run.status !== 0) {
    throw new Error(`aubiopitch failed: ${run.stderr}`);
  }
  const times: number[] = [];
  const hz: number[] = [];
  for (const line of run.stdout.trim().split("\n")) {
    const [time, value] = line.trim().split(/\s+/).map(Number);
    times.push(time!);
    hz.push(value!);
  }
  return { estimate: { times, hz }, ms };
}

// A tool's reported time may name the start, centre or end of its window:
// each tool is scored at the one offset that suits it best over all files.
function bestOffset(runs: { estimate: Estimate; truth: Float32Array }[]): number {
  let best = 0;
  let bestCorrect = -1;
  for (let delta = -0.2; delta <= 0.2001; delta += 0.004) {
    const total = emptyScores();
    for (const run of runs) {
      score(run.estimate, run.truth, delta, total);
    }
    if (total.correct > bestCorrect) {
      bestCorrect = total.correct;
      best = delta;
    }
  }
  return best;
}

const scales: Record<string, number[]> = {
  shankarabharanam: [0, 2, 4, 5, 7, 9, 11],
  kalyani: [0, 2, 4, 6, 7, 9, 11],
  mohanam: [0, 2, 4, 7, 9],
  todi: [0, 1, 3, 5, 7, 8, 10],
  kharaharapriya: [0, 2, 3, 5, 7, 9, 10],
  hindolam: [0, 3, 5, 8, 10],
};

function pitchBench(): void {
  console.log("pitch tracking: ours against aubiopitch (yinfft), voice-like renditions with a known f0");
  const conditions: [string, (rendition: Rendition, sa: number, seed: number) => Float32Array][] = [
    ["clean", (r) => r.samples],
    ["tanpura", (r, sa, seed) => addInto(r.samples.slice(), tanpura(sa, r.samples.length / rate, 0.02, seed))],
    ["tanpura+noise", (r, sa, seed) => addNoise(addInto(r.samples.slice(), tanpura(sa, r.samples.length / rate, 0.02, seed)), 0.01, seed)],
  ];
  const saValues = [130.81, 146.83, 174.61, 196.0, 220.0, 246.94];
  const scaleNames = Object.keys(scales);
  const runs: { condition: string; truth: Float32Array; ours: Estimate; aubio: Estimate }[] = [];
  let ourMs = 0;
  let aubioMs = 0;
  let seconds = 0;
  trackPitch(new Float32Array(rate * 5), rate); // warm up
  conditions.forEach(([condition, make], c) => {
    saValues.forEach((sa, i) => {
      const seed = 100 * c + i + 1;
      const notes = improvise(scales[scaleNames[i % scaleNames.length]!]!, 15, seed, [0, 17]);
      const rendition = sing(notes, { sa, seed });
      const samples = quantised(make(rendition, sa, seed));
      const path = join(scratch, `pitch-${condition}-${i}.wav`);
      writeWav(path, samples, rate);
      const mine = ours(samples);
      const theirs = aubio(path);
      ourMs += mine.ms;
      aubioMs += theirs.ms;
      seconds += samples.length / rate;
      runs.push({ condition, truth: rendition.f0, ours: mine.estimate, aubio: theirs.estimate });
    });
  });
  const ourDelta = bestOffset(runs.map((run) => ({ estimate: run.ours, truth: run.truth })));
  const aubioDelta = bestOffset(runs.map((run) => ({ estimate: run.aubio, truth: run.truth })));
  console.log(`  ${runs.length} files, ${seconds.toFixed(0)} s of audio; read at offsets ours ${ourDelta.toFixed(3)} s, aubio ${aubioDelta.toFixed(3)} s`);
  console.log("  condition        tool   raw pitch acc.  voicing recall  voicing false alarm");
  for (const condition of [...conditions.map(([name]) => name), "all"]) {
    for (const [tool, pick, delta] of [["ours", "ours", ourDelta], ["aubio", "aubio", aubioDelta]] as const) {
      const total = emptyScores();
      for (const run of runs) {
        if (condition === "all" || run.condition === condition) {
          score(run[pick], run.truth, delta, total);
        }
      }
      console.log(
        `  ${condition.padEnd(16)} ${tool.padEnd(6)} ${percent(total.correct, total.voiced).padStart(14)}`
          + `  ${percent(total.recalled, total.voiced).padStart(14)}  ${percent(total.falseAlarms, total.unvoiced).padStart(19)}`,
      );
    }
  }
  console.log(
    `  time: ours ${ourMs.toFixed(0)} ms (in Node, after warm-up), aubiopitch ${aubioMs.toFixed(0)} ms`
      + ` (whole processes) -> ${(ourMs / aubioMs).toFixed(2)}x aubio's time (goal: at most 3x)`,
  );
}

// ---------------------------------------------------------------- tonic

function tonicBench(): void {
  console.log("tonic: renditions with Sa from C3 to C5, with and without a tanpura (goal: 90% within 20 cents)");
  const scaleNames = Object.keys(scales);
  const rows: [string, number, number][] = [];
  for (const withDrone of [false, true]) {
    let right = 0;
    let count = 0;
    for (let semitone = 0; semitone <= 24; semitone += 1) {
      // C3 and a few cents either way, so that Sa does not sit on the analysis grid.
      const sa = 130.81 * 2 ** ((semitone + 0.13 * Math.sin(semitone * 1.7)) / 12);
      const seed = 500 + semitone + (withDrone ? 50 : 0);
      const notes = improvise(scales[scaleNames[semitone % scaleNames.length]!]!, 12, seed, [-5, 14]);
      const rendition = sing(notes, { sa, seed });
      const samples = withDrone ? addInto(rendition.samples, tanpura(sa, rendition.samples.length / rate, 0.02, seed)) : rendition.samples;
      const spectrum = analyseSpectrum(samples, rate);
      const found = autoSa(0, spectrum, trackPitchOn(spectrum));
      const off = ((cents(found, sa) % 1200) + 1200) % 1200;
      count += 1;
      if (Math.min(off, 1200 - off) <= 20) {
        right += 1;
      }
    }
    rows.push([withDrone ? "with tanpura" : "voice alone", right, count]);
  }
  let right = 0;
  let count = 0;
  for (const [name, r, c] of rows) {
    console.log(`  ${name.padEnd(14)} ${r}/${c} = ${percent(r, c)}`);
    right += r;
    count += c;
  }
  console.log(`  all            ${right}/${count} = ${percent(right, count)} (pitch class within 20 cents)`);
}

// ---------------------------------------------------------------- raga

const swaraSemitone: Record<string, number> = {
  S: 0, R1: 1, R2: 2, R3: 3, G1: 2, G2: 3, G3: 4, M1: 5, M2: 6, P: 7, D1: 8, D2: 9, D3: 10, N1: 9, N2: 10, N3: 11,
};

// Swara names as semitones; the upper Sa closes an ascent, and a descent
// starting from "S" starts from the upper Sa.
function semitonesOf(entries: readonly string[], descending: boolean): number[] {
  return entries.map((entry, index) => {
    const bare = entry.replace(/[+-]$/, "");
    const base = swaraSemitone[bare] ?? 0;
    const upper = bare === "S" && ((descending && index === 0) || (!descending && index === entries.length - 1));
    return base + (upper ? 12 : 0) + (entry.endsWith("-") ? -12 : entry.endsWith("+") ? 12 : 0);
  });
}

function ragaBench(): void {
  const ragas = [
    "Mohanam", "Hamsadhwani", "Hindolam", "Madhyamavati", "Suddha Saveri", "Abhogi", "Sriranjani", "Arabhi", "Bilahari",
    "Saveri", "Kambhoji", "Bhairavi", "Sri", "Nata", "Varali", "Gaula", "Abheri", "Anandabhairavi", "Kalyani",
    "Mayamalavagowla",
  ];
  console.log(`raga identification: scale and phrase renditions of ${ragas.length} ragas, Sa and raga estimated`);
  let named = 0;
  let listed = 0;
  let count = 0;
  const misses: string[] = [];
  ragas.forEach((name, r) => {
    const raga = ragaByName(name)!;
    const up = semitonesOf(raga.arohanam, false);
    const down = semitonesOf(raga.avarohanam, true);
    const sa = 146.83 * 2 ** ((r % 7) / 12);
    const scale: SungNote[] = [...up, ...down.slice(1), ...up.slice(1), ...down.slice(1)].map((semitone) => ({ semitone, seconds: 0.45 }));
    const phrases: SungNote[] = [];
    for (const phrase of (raga.pakad ?? `${raga.arohanam.join(" ")} · ${raga.avarohanam.join(" ")}`).split("·")) {
      const entries = phrase.trim().split(/\s+/);
      const descending = entries.length > 1 && (swaraSemitone[entries[1]!.replace(/[+-]$/, "")] ?? 0) < (swaraSemitone[entries[0]!.replace(/[+-]$/, "")] ?? 0);
      for (const semitone of semitonesOf(entries, descending)) {
        phrases.push({ semitone, seconds: 0.35 + 0.15 * ((semitone + 12) % 3) });
      }
      phrases.push({ semitone: null, seconds: 0.3 });
    }
    for (const [kind, notes] of [["scale", scale], ["phrases", [...phrases, ...phrases, ...phrases]]] as const) {
      const seed = 900 + 2 * r + (kind === "scale" ? 0 : 1);
      const rendition = sing(notes, { sa, seed });
      const samples = addInto(rendition.samples, tanpura(sa, rendition.samples.length / rate, 0.015, seed));
      const { raga: guess } = analyseRecording(samples, { sa: 0, raga: true });
      count += 1;
      if (guess?.name === raga.name) {
        named += 1;
        listed += 1;
      } else if (guess?.alts.includes(raga.name)) {
        listed += 1;
        misses.push(`${raga.name} (${kind}): ${guess.name}, also ${guess.alts.join(", ")}`);
      } else {
        misses.push(`${raga.name} (${kind}): ${guess?.name ?? "no guess"}`);
      }
    }
  });
  console.log(`  named right: ${named}/${count} = ${percent(named, count)}; named or among the alternatives: ${percent(listed, count)}`);
  for (const miss of misses) {
    console.log(`    ${miss}`);
  }
}

// ---------------------------------------------------------------- 3 minutes in the worker

async function workerBench(): Promise<void> {
  console.log("a 3-minute recording (voice and tanpura) fully transcribed (goal: under 3 s on one core)");
  const sa = 164.81;
  const notes = improvise(scales.kalyani!, 180, 77, [-5, 17]);
  const rendition = sing(notes, { sa, seed: 77 });
  const samples = addInto(rendition.samples, tanpura(sa, rendition.samples.length / rate, 0.02, 77));
  const request = { sa: 0, ragaName: "", talaName: "Adi", bpm: 0, studio: false };
  const start = performance.now();
  const result = transcribeAudio(samples, request);
  const inThread = performance.now() - start;
  if (workerScript === "") {
    console.log(`  in this thread: ${inThread.toFixed(0)} ms (no worker script given)`);
    return;
  }
  const client = createAnalysisClient(() => startNodeWorker(workerScript));
  try {
    await client.transcribe(new Float32Array(rate), request); // the worker started and warmed up
    const times: number[] = [];
    let same = true;
    for (let round = 0; round < 3; round += 1) {
      const begin = performance.now();
      const answer = await client.transcribe(samples.slice(), request);
      times.push(performance.now() - begin);
      same &&= answer.block === result.block;
    }
    times.sort((a, b) => a - b);
    console.log(
      `  ${(samples.length / rate).toFixed(0)} s of audio: in the worker ${times[1]!.toFixed(0)} ms (median of 3, hand-over included),`
        + ` in this thread ${inThread.toFixed(0)} ms; same block: ${same ? "yes" : "NO"}`,
    );
    console.log(`  ${result.block.split("\n").find((line) => line.startsWith("//"))}`);
  } finally {
    client.dispose();
  }
}

// ---------------------------------------------------------------- noise

function noiseBench(): void {
  console.log("noise: ten minutes of white noise transcribed (goal: no clear pitch, no raga)");
  const samples = addNoise(new Float32Array(600 * rate), 0.3, 91);
  const start = performance.now();
  const result = transcribeAudio(samples, { sa: 0, ragaName: "", talaName: "", bpm: 0, studio: false });
  const ms = performance.now() - start;
  const lines = result.block.split("\n");
  const quiet = lines.includes("// (no clear pitch detected)") && !lines.some((line) => /^(raga|Sw):/.test(line));
  console.log(`  ${ms.toFixed(0)} ms; ${quiet ? "no clear pitch and no raga: met" : `MISSED: ${lines.filter((line) => /^(raga|Sw):/.test(line)).join(" / ")}`}`);
}

try {
  pitchBench();
  tonicBench();
  ragaBench();
  noiseBench();
  await workerBench();
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
