// The end-to-end harness: every test gets a fresh workspace folder, its own
// `orlumi-bridge --serve` started in it, and a new page of Debian's chromium
// (headless, a fresh profile per test file) with the interface open. Extend `test` with more fixtures
// as the interface grows.
//
//   test("...", async ({ page, bridge, ipc, workspace }) => { ... })
//
// `bridge.hook` drives the test hooks (queued dialog answers, menu items,
// open-document requests); `ipc` runs the page's transport
// (app/src/backend/ipc.ts, with the dialogs) inside the page.

import { type ChildProcess, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";
import { type BrowserContext, type Page, chromium } from "playwright-core";
import { test as base } from "vitest";

const appDir = resolve(fileURLToPath(new URL(".", import.meta.url)), "..");

function buildDir(): string {
  return process.env.ORLUMI_BUILD_DIR ?? resolve(appDir, "..", "build", "test");
}

/** The bridge executable: ORLUMI_BUILD_DIR's, else the test build's. */
export function bridgePath(): string {
  return join(buildDir(), "bridge", "orlumi-bridge");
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

/** The outcome of a call made through ipc.ts inside the page. */
export type Outcome<T = unknown> = { ok: true; value: T } | { ok: false; error: string };

/** The transport, running in the page under test. */
export interface PageIpc {
  /** `invoke` in the page; the rejection text is returned, not thrown. */
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<Outcome<T>>;
  /** Runs `body` in the page with the transport as its argument (`globalThis.orlumiIpc`). */
  run<T>(body: string): Promise<T>;
}

export interface Fixtures {
  /** Launch arguments handed to the bridge after "--" (e.g. a note to open). */
  launchArgs: string[];
  /** Files written into the workspace before the bridge starts: relative path -> text. */
  notes: Record<string, string>;
  workspace: string;
  bridge: Bridge;
  browser: BrowserContext;
  /** The interface, loaded from the bridge, its start-up finished. */
  page: Page;
  ipc: PageIpc;
}

async function startBridge(workspace: string, launchArgs: string[]): Promise<{ bridge: Bridge; child: ChildProcess }> {
  const child = spawn(bridgePath(), ["--serve", "--", ...launchArgs], {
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

let ipcBundle: Promise<string> | undefined;

// The transport and the dialogs as one script that sets globalThis.orlumiIpc:
// tests call commands by name, as the page's backend/ does.
function bundleIpc(): Promise<string> {
  ipcBundle ??= esbuild
    .build({
      stdin: {
        contents: 'export * from "./src/backend/ipc";\nexport * from "./src/backend/dialogs";\n',
        resolveDir: appDir,
        loader: "ts",
      },
      bundle: true,
      write: false,
      format: "iife",
      globalName: "orlumiIpc",
      target: "es2022",
    })
    .then((result) => `${result.outputFiles[0]!.text}\nglobalThis.orlumiIpc = orlumiIpc;`);
  return ipcBundle;
}

export const test = base.extend<Fixtures>({
  launchArgs: [[], { injected: true }],
  notes: [{}, { injected: true }],
  workspace: async ({ notes }, use) => {
    const folder = mkdtempSync(join(tmpdir(), "orlumi-e2e-"));
    for (const [rel, text] of Object.entries(notes)) {
      mkdirSync(dirname(join(folder, rel)), { recursive: true });
      writeFileSync(join(folder, rel), text);
    }
    await use(folder);
    rmSync(folder, { recursive: true, force: true });
  },
  bridge: async ({ workspace, launchArgs }, use) => {
    const { bridge, child } = await startBridge(workspace, launchArgs);
    await use(bridge);
    child.kill("SIGTERM");
  },
  // Chromium takes seconds to start: one per test file.
  browser: [
    // eslint-disable-next-line no-empty-pattern
    async ({}, use) => {
    const profile = mkdtempSync(join(tmpdir(), "orlumi-chromium-"));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: process.env.ORLUMI_CHROMIUM ?? "/usr/bin/chromium",
      headless: true,
      args: [
        "--no-sandbox",
        "--disable-gpu",
        "--disable-background-networking",
        "--disable-component-update",
        "--disable-sync",
        "--no-first-run",
      ],
    });
    await use(context);
    await context.close();
    rmSync(profile, { recursive: true, force: true });
    },
    { scope: "file" },
  ],
  page: async ({ browser, bridge }, use) => {
    const page = await browser.newPage();
    await page.goto(bridge.url);
    // The shell marks the page once its start-up ran and the native events can arrive.
    await page.locator("html[data-started]").waitFor();
    await use(page);
    await page.close();
  },
  ipc: async ({ page }, use) => {
    await page.evaluate(await bundleIpc());
    await use({
      invoke: (cmd, args = {}) =>
        page.evaluate(
          async ([command, values]) => {
            const ipc = (globalThis as unknown as { orlumiIpc: typeof import("../src/backend/ipc") }).orlumiIpc;
            try {
              return { ok: true, value: await ipc.invoke(command, values) };
            } catch (error) {
              return { ok: false, error: ipc.errorText(error) };
            }
          },
          [cmd, args] as const,
        ) as never,
      run: (body) => page.evaluate(`(async (orlumiIpc) => { ${body} })(globalThis.orlumiIpc)`),
    });
  },
});

export { expect } from "vitest";
