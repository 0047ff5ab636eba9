// The music studio is its own chunk: the notes editor starts without it, and
// it loads on demand under the page's security policy.

import { readdirSync } from "node:fs";
import { join } from "node:path";
import { distPath, expect, test } from "./fixtures";

test("the first load fetches no studio chunk, which then loads on demand", async ({ browser, bridge }) => {
  const chunks = readdirSync(join(distPath(), "assets")).filter((name) => /^studio-[A-Z0-9]+\.js$/.test(name));
  expect(chunks).toHaveLength(1);
  const chunk = `/assets/${chunks[0]}`;

  const page = await browser.newPage();
  const fetched: string[] = [];
  const problems: string[] = [];
  page.on("request", (request) => fetched.push(new URL(request.url()).pathname));
  page.on("console", (message) => message.type() === "error" && problems.push(message.text()));
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(bridge.url);
  await page.locator("html[data-started]").waitFor();
  // The start-up has issued every request it makes by now (its event stream
  // stays open, so the network never goes idle); a moment more for stragglers.
  await page.waitForTimeout(500);
  expect(fetched.filter((path) => path.endsWith(".js")).length).toBeGreaterThan(0);
  expect(fetched).not.toContain(chunk);

  // What the page's loader does on first use: the policy allows the chunk.
  // (Given as text: the test runner would rewrite an import() in a function.)
  const exported = await page.evaluate<string[]>(`import(${JSON.stringify(chunk)}).then((module) => Object.keys(module))`);
  expect(exported).toContain("registerStudio");
  expect(fetched).toContain(chunk);
  expect(problems).toEqual([]);
  await page.close();
});
