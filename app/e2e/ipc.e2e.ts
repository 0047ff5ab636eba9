// The page and ipc.ts against the real back end, through orlumi-bridge --serve.

import { createServer } from "node:http";
import { writeFileSync } from "node:fs";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { describe } from "vitest";
import { expect, test } from "./fixtures";

test("the page loads from the embedded table under its security policy", async ({ browser, bridge }) => {
  const page = await browser.newPage();
  const problems: string[] = [];
  page.on("console", (message) => message.type() === "error" && problems.push(message.text()));
  page.on("pageerror", (error) => problems.push(error.message));
  const response = await page.goto(bridge.url);
  expect(response?.headers()["content-security-policy"]).toMatch(/script-src 'self'( 'sha256-[A-Za-z0-9+/]{43}=')+;/);
  await page.locator("html[data-started]").waitFor();
  expect(await page.title()).toBe("Orlumi");
  expect(await page.textContent("#pathbarText")).toBe("No file open");
  expect(problems).toEqual([]);
  // The policy refuses inline scripts.
  const inline = await page.evaluate(() => {
    const script = document.createElement("script");
    script.textContent = "document.body.dataset.inline = 'ran'";
    document.head.append(script);
    return document.body.dataset.inline ?? "refused";
  });
  expect(inline).toBe("refused");
  await page.close();
});

describe("launched with notes", () => {
  test.scoped({ launchArgs: ["a.txt", "Notes.MD", "b.md"], notes: { "Notes.MD": "# Launched\n" } });
  test("the page opens the first note named at launch", async ({ page, ipc }) => {
    await expect.poll(() => page.textContent("#status")).toBe("opened Notes.MD");
    expect(await page.textContent("#editor .cm-content")).toBe("# Launched");
    // Taken once: a second call finds nothing.
    expect(await ipc.invoke("take_pending_open")).toEqual({ ok: true, value: null });
  });
});

test("commands answer with a value or the back end's error string", async ({ ipc }) => {
  expect(await ipc.invoke("take_pending_open")).toEqual({ ok: true, value: null });
  expect(await ipc.invoke("Analyze", { text: "x" })).toEqual({ ok: false, error: "Command Analyze not found" });
  expect(await ipc.invoke("plugin:fs|write_file", { path: "x", data: [] })).toEqual({
    ok: false,
    error: "Command plugin:fs|write_file not allowed by ACL",
  });
  expect(await ipc.invoke("play_audio", { bytes: "nope" })).toEqual({
    ok: false,
    error: 'invalid args `bytes` for command `play_audio`: invalid type: string "nope", expected a sequence',
  });
});

test("open requests reach the page as events and open the note", async ({ page, bridge, workspace }) => {
  const note = join(workspace, "first note.md");
  writeFileSync(note, "# First\n");
  await bridge.hook("open", { urls: [pathToFileURL(note).href, "https://example.com/x.md"] });
  await expect.poll(() => page.textContent("#status")).toBe("opened first note.md");
  expect(await page.textContent("#pathbarText")).toBe(note);
  expect(await page.textContent("#editor .cm-content")).toBe("# First");
});

test("an event handler stops with its unlisten", async ({ ipc, bridge }) => {
  await ipc.run(`
    globalThis.heard = [];
    globalThis.stop = await orlumiIpc.listen("menu:help", (payload) => globalThis.heard.push(payload));
  `);
  await bridge.hook("menu", { item: "help" });
  await expect.poll(() => ipc.run("return globalThis.heard")).toEqual([null]);
  await ipc.run("await globalThis.stop()");
  await bridge.hook("menu", { item: "help" });
  await bridge.hook("menu", { item: "about" }); // something after it, to be sure help would have arrived
  await ipc.run(`
    globalThis.afterwards = [];
    await orlumiIpc.listen("menu:about", (payload) => globalThis.afterwards.push(payload));
  `);
  await bridge.hook("menu", { item: "about" });
  await expect.poll(() => ipc.run("return globalThis.afterwards")).toEqual([null]);
  expect(await ipc.run("return globalThis.heard")).toEqual([null]);
});

test("dialogs answer what the test queued, and cancel when nothing is queued", async ({ ipc, bridge }) => {
  await bridge.hook("dialog", { kind: "open", answer: "/notes/a.md" });
  await bridge.hook("dialog", { kind: "save", answer: "/notes/out.html" });
  expect(await ipc.run(`return await orlumiIpc.openDialog({ filters: [{ name: "Notes", extensions: ["md"] }] })`)).toBe(
    "/notes/a.md",
  );
  expect(await ipc.run(`return await orlumiIpc.saveDialog({ defaultPath: "out.html" })`)).toBe("/notes/out.html");
  expect(await ipc.run(`return await orlumiIpc.openDialog({ directory: true })`)).toBeNull();
});

test("a streamed reply arrives on its channel, in order, before the answer", async ({ ipc }) => {
  // A stand-in language-model server speaking the streamed chat format.
  const server = createServer((request, response) => {
    let body = "";
    request.on("data", (chunk: Buffer) => (body += chunk.toString()));
    request.on("end", () => {
      response.writeHead(200, { "Content-Type": "application/x-ndjson" });
      const words = ["Hel", "lo, ", "world"];
      words.forEach((word, index) =>
        setTimeout(() => response.write(`${JSON.stringify({ message: { role: "assistant", content: word } })}\n`), index * 20),
      );
      setTimeout(() => response.end(`${JSON.stringify({ message: { content: "" }, done: true })}\n`), 100);
    });
  });
  await new Promise<void>((ready) => server.listen(0, "127.0.0.1", ready));
  const baseUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  try {
    const result = await ipc.run<{ outcome: unknown; pieces: unknown[]; atAnswer: number }>(`
      const pieces = [];
      const channel = orlumiIpc.channel((piece) => pieces.push(piece));
      let outcome;
      try {
        outcome = { ok: true, value: await orlumiIpc.invoke("ai_chat_stream", {
          provider: "ollama", model: "test", baseUrl: ${JSON.stringify(baseUrl)}, apiKey: null, system: null,
          messages: [{ role: "user", content: "hi" }], onChunk: channel,
        }) };
      } catch (error) {
        outcome = { ok: false, error: orlumiIpc.errorText(error) };
      }
      return { outcome, pieces, atAnswer: pieces.length };
    `);
    expect(result).toEqual({ outcome: { ok: true, value: null }, pieces: ["Hel", "lo, ", "world"], atAnswer: 3 });
  } finally {
    server.close();
  }
});
