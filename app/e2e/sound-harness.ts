// The sound engine inside the page under test: its module bundled as one
// script that sets globalThis.orlumiSound, evaluated in the served page, and
// a way to bring rendered samples and WAV bytes back to Node, where they are
// measured (../tests/studio/sound/measure.ts).

import { dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";
import type { Page } from "playwright-core";

const appDir = resolve(dirname(fileURLToPath(import.meta.url)), "..");

/** The engine's export surface as the page sees it, with `bytesOf` to hand typed arrays back as Base64. */
export type SoundInPage = typeof import("../src/studio/sound") & {
  bytesOf(data: Float32Array | Uint8Array): string;
};

let bundle: Promise<string> | undefined;

function bundleSound(): Promise<string> {
  bundle ??= esbuild
    .build({
      stdin: {
        contents: `export * from "./src/studio/sound";
export function bytesOf(data) {
  const bytes = new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  let text = "";
  for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  return btoa(text);
}`,
        resolveDir: appDir,
        loader: "ts",
      },
      bundle: true,
      write: false,
      format: "iife",
      globalName: "orlumiSound",
      target: "es2022",
    })
    .then((result) => `${result.outputFiles[0]!.text}\nglobalThis.orlumiSound = orlumiSound;`);
  return bundle;
}

/** Loads the sound engine into the page. */
export async function loadSound(page: Page): Promise<void> {
  await page.evaluate(await bundleSound());
}

/**
 * Runs `body` in the page with the engine as `sound` (an async function body
 * that returns `sound.bytesOf(...)` of a typed array) and answers the bytes.
 */
export async function bytesFromPage(page: Page, body: string, argument: unknown = null): Promise<Uint8Array> {
  const base64 = await page.evaluate(
    `(async (sound, input) => { ${body} })(globalThis.orlumiSound, ${JSON.stringify(argument)})`,
  );
  return new Uint8Array(Buffer.from(base64 as string, "base64"));
}

/** Float samples handed back as bytes. */
export function floatsOf(bytes: Uint8Array): Float32Array {
  return new Float32Array(bytes.buffer, bytes.byteOffset, bytes.byteLength / 4);
}
