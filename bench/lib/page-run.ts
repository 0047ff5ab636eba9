// What the interface's benchmarks share: medians, times as text, and a run
// of the bridge and chromium around one page.

import { rmSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { type Bridge, launchChromium, startBridge } from "../../app/e2e/bridge";

/** The median of some values. */
export function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
}

/** Milliseconds as text. */
export const ms = (value: number) => `${value.toFixed(1)} ms`;

/**
 * Starts the bridge in `work` and chromium, opens the interface, waits for
 * its start-up and runs `body` on the page; afterwards stops both and
 * removes `work`.
 */
export async function withPage(work: string, bridgeExecutable: string, body: (page: Page, bridge: Bridge) => Promise<void>): Promise<void> {
  const { bridge, child } = await startBridge(work, [], bridgeExecutable);
  const context = await launchChromium(join(work, "profile"));
  try {
    const page = await context.newPage();
    await page.goto(bridge.url);
    await page.locator("html[data-started]").waitFor();
    await body(page, bridge);
  } finally {
    await context.close();
    child.kill("SIGTERM");
    rmSync(work, { recursive: true, force: true });
  }
}

/** Runs a benchmark's main with the bridge's path from the command line; a failure ends the process with status 1. */
export function runBenchmark(name: string, main: (bridgeExecutable: string) => Promise<void>): void {
  const bridgeExecutable = process.argv[2];
  const run = bridgeExecutable ? main(bridgeExecutable) : Promise.reject(new Error(`usage: ${name} <orlumi-bridge>`));
  run.catch((error: unknown) => {
    console.error(error);
    process.exit(1);
  });
}
