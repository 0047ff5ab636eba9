// Starting `orlumi-bridge --serve` and Debian's chromium, for the
// end-to-end tests (fixtures.ts) and the interface's benchmarks alike.

import { type ChildProcess, spawn } from "node:child_process";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { type BrowserContext, chromium } from "playwright-core";

/** The interface's folder, app/. */
export const appDir = resolve(fileURLToPath(new URL(".", import.meta.url)), "..");

function buildDir(): string {
  return process.env.ORLUMI_BUILD_DIR ?? resolve(appDir, "..", "build", "test");
}

/** The bridge executable: ORLUMI_BUILD_DIR's, else the test build's. */
export function bridgePath(): string {
  return join(buildDir(), "bridge", "orlumi-bridge");
}

/**
 * The test build's launcher of the bridge as a user whom file permissions bind: "nobody" under root, else the
 * caller (testing/src/unprivileged_bridge_main.cpp). Its arguments are the bridge's.
 */
export function unprivilegedBridgePath(): string {
  return join(buildDir(), "testing", "orlumi-unprivileged-bridge");
}

/** The built interface that the bridge serves (embedded from this folder). */
export function distPath(): string {
  return join(buildDir(), "app", "dist");
}

/** A running `orlumi-bridge --serve`. */
export interface Bridge {
  /** The address to open, token included. */
  url: string;
  /** http://127.0.0.1:PORT */
  origin: string;
  token: string;
  /** Calls a test hook: "dialog", "menu" or "open" (see bridge/src/serve_mode.hpp). */
  hook(name: "dialog" | "menu" | "open", body: unknown): Promise<void>;
  /** Everything the bridge wrote to standard error. */
  stderr(): string;
}

/** Starts the bridge in a folder (its working directory) with launch arguments; `executable` defaults to the test build's. */
export async function startBridge(
  workspace: string,
  launchArgs: string[],
  executable: string = bridgePath(),
): Promise<{ bridge: Bridge; child: ChildProcess }> {
  const child = spawn(executable, ["--serve", "--", ...launchArgs], {
    cwd: workspace,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let errors = "";
  child.stderr?.on("data", (chunk: Buffer) => (errors += chunk.toString()));
  const firstLine = await new Promise<string>((resolveLine, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once("line", resolveLine);
    child.once("exit", (code) => reject(new Error(`orlumi-bridge exited (${code}): ${errors}`)));
    child.once("error", reject);
  });
  const match = /serving (http:\/\/127\.0\.0\.1:\d+)\/\?token=([0-9a-f]+)/.exec(firstLine);
  if (!match) {
    child.kill();
    throw new Error(`unexpected first line from orlumi-bridge: ${firstLine}`);
  }
  const [, origin, token] = match as unknown as [string, string, string];
  const bridge: Bridge = {
    url: `${origin}/?token=${token}`,
    origin,
    token,
    async hook(name, body) {
      const response = await fetch(`${origin}/test/${name}`, {
        method: "POST",
        headers: { "X-Orlumi-Token": token, "Content-Type": "application/json" },
        body: JSON.stringify(body),
      });
      if (!response.ok) {
        throw new Error(`hook ${name}: ${response.status} ${await response.text()}`);
      }
    },
    stderr: () => errors,
  };
  return { bridge, child };
}

/** Debian's chromium, headless, with a fresh profile in `profile` (and any further switches). */
export function launchChromium(profile: string, extraArgs: readonly string[] = []): Promise<BrowserContext> {
  return chromium.launchPersistentContext(profile, {
    executablePath: process.env.ORLUMI_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      // A fake microphone, granted without asking, for the studio's recordings.
      "--use-fake-ui-for-media-stream",
      "--use-fake-device-for-media-stream",
      ...extraArgs,
    ],
  });
}
