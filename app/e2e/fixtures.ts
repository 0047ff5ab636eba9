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

import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import * as esbuild from "esbuild";
import type { BrowserContext, Page } from "playwright-core";
import { test as base } from "vitest";
import { appDir, type Bridge, launchChromium, startBridge } from "./bridge";

export { bridgePath, distPath, type Bridge } from "./bridge";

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
    const context = await launchChromium(profile);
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
