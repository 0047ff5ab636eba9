// The analysis worker in Node: its entry bundled as the page's build does
// (one classic script), run in a worker thread behind the small part of a
// browser worker's global scope the entry uses.

import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { Worker } from "node:worker_threads";
import type { WorkerPort } from "../../../src/studio/analysis";

// From the module's address: Node 18 (Debian 12's), which runs the benchmark's
// bundle of this file, has no import.meta.dirname.
const entry = fileURLToPath(new URL("../../../src/studio/analysis/worker.ts", import.meta.url));

/** Bundles the worker's entry into a temporary folder and answers the script's path. */
export async function bundleWorker(): Promise<string> {
  // Loaded here only, so that a bundle of this file runs where esbuild is not at hand.
  const { build } = await import("esbuild");
  const outfile = join(mkdtempSync(join(tmpdir(), "orlumi-analysis-")), "analysis-worker.js");
  await build({ entryPoints: [entry], outfile, bundle: true, format: "iife", target: ["es2022"], logLevel: "warning" });
  return outfile;
}

/** Starts the bundled worker script in a worker thread, as the client's port. */
export function startNodeWorker(script: string): WorkerPort {
  const bootstrap = `
    const { parentPort } = require("node:worker_threads");
    globalThis.importScripts = () => {};
    globalThis.postMessage = (message) => parentPort.postMessage(message);
    parentPort.on("message", (data) => globalThis.onmessage?.({ data }));
    require(${JSON.stringify(script)});
  `;
  const worker = new Worker(bootstrap, { eval: true });
  return {
    post: (message, transfer) => worker.postMessage(message, transfer),
    terminate: () => void worker.terminate(),
    listen: (onReply, onFailure) => {
      worker.on("message", onReply);
      worker.on("error", (error) => onFailure(error.message));
    },
  };
}
