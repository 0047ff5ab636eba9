// The assistant against the real back end and fake language-model servers on
// 127.0.0.1: its settings per workspace, the model list, chat turns streamed
// into their bubbles, and the editor actions writing replies into the note.

import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, onTestFinished } from "vitest";
import { type FakeServer, startFakeOllama, startFakeOpenAi } from "./ai-servers";
import { expect, test } from "./fixtures";
import { card, editorText, openCard, openFolder, runCommand, text } from "./notes";

const status = (page: Page) => text(page, "#status");
const bubbles = (page: Page) => page.locator(".ai-msgs .ai-msg").allTextContents();
const input = ".ai-in textarea";

async function fakeOllama(): Promise<FakeServer> {
  const server = await startFakeOllama();
  onTestFinished(() => server.close());
  return server;
}

/** Points the workspace's assistant at a server, as the settings file of an earlier session would. */
function useServer(workspace: string, settings: Record<string, unknown>): void {
  mkdirSync(join(workspace, ".orlumi", "ai"), { recursive: true });
  writeFileSync(join(workspace, ".orlumi", "ai", "config.json"), JSON.stringify(settings));
}

async function openPanel(page: Page): Promise<void> {
  await page.click(".side-tab[data-tab=ai]");
  await page.locator("#pane-ai .ai-wrap").waitFor();
}

/** Saves the main editor's note and answers the text of its file. */
async function saved(page: Page, file: string): Promise<string> {
  await page.keyboard.press("Control+S");
  await expect.poll(() => status(page)).toBe("saved");
  return readFileSync(file, "utf8");
}

/** Selects the main editor's line holding `words`, from its start to its end. */
async function selectLine(page: Page, words: string): Promise<void> {
  await page.locator("#editor .cm-line", { hasText: words }).click();
  await page.keyboard.press("Home");
  await page.keyboard.press("Shift+End");
}

describe("the assistant's settings", () => {
  test.scoped({ notes: { "a.md": "# A\n" } });

  test("are kept per workspace, read over what is in memory", async ({ page, bridge, workspace }) => {
    const settings = join(workspace, ".orlumi", "ai", "config.json");
    const other = mkdtempSync(join(tmpdir(), "orlumi-e2e-ai-"));
    onTestFinished(() => rmSync(other, { recursive: true, force: true }));
    writeFileSync(join(other, "b.md"), "# B\n");
    useServer(other, { provider: "claude", model: "claude-haiku-4-5-20251001" });

    // No folder: the choice holds in memory and nothing is written.
    await openPanel(page);
    await page.selectOption(".ai-head select", "openai-compat");
    expect(await page.inputValue(".ai-head .ai-model >> nth=0")).toBe("gpt-4o");
    expect(await page.getAttribute(".ai-url", "placeholder")).toBe("Base URL — e.g. https://example.openai.azure.com/openai/v1");
    await page.fill(".ai-url", "  https://proxy.example/v1 ");
    await page.press(".ai-url", "Tab");

    // A folder without settings keeps them, and gets them once one changes.
    // The panel is drawn anew once the folder's (absent) settings have been read, after the listing shows.
    await openFolder(page, bridge, workspace);
    await expect.poll(() => page.inputValue(".ai-url")).toBe("https://proxy.example/v1");
    expect(existsSync(settings)).toBe(false);
    await page.fill(".ai-head .ai-model >> nth=0", " gpt-4.1 ");
    await page.press(".ai-head .ai-model >> nth=0", "Tab");
    await expect
      .poll(() => (existsSync(settings) ? readFileSync(settings, "utf8") : ""))
      .toBe('{\n  "provider": "openai-compat",\n  "model": "gpt-4.1",\n  "baseUrls": {\n    "openai-compat": "https://proxy.example/v1"\n  }\n}');

    // Another folder's settings replace provider and model; its file has no base addresses, so those in memory stay.
    await openFolder(page, bridge, other);
    await expect.poll(() => page.inputValue(".ai-head select")).toBe("claude");
    expect(await page.inputValue(".ai-head .ai-model")).toBe("claude-haiku-4-5-20251001");
    expect(await page.locator(".ai-url").count()).toBe(0);
    expect(await text(page, ".ai-key-state")).toBe("🔑 no key set");
    expect(await page.locator("#ai-model-list option").evaluateAll((options) => options.map((o) => (o as HTMLOptionElement).value))).toEqual([
      "claude-opus-4-8",
      "claude-sonnet-5",
      "claude-haiku-4-5-20251001",
      "claude-fable-5",
    ]);
    // Back in the first folder, its own choice.
    await openFolder(page, bridge, workspace);
    await expect.poll(() => page.inputValue(".ai-head select")).toBe("openai-compat");
    expect(await page.inputValue(".ai-head .ai-model >> nth=0")).toBe("gpt-4.1");
    expect(await page.inputValue(".ai-url")).toBe("https://proxy.example/v1");
    expect(JSON.parse(readFileSync(join(other, ".orlumi", "ai", "config.json"), "utf8"))).toEqual({
      provider: "claude",
      model: "claude-haiku-4-5-20251001",
    });
  });

  test("the commands open the panel, asking about the note or researching a topic", async ({ page }) => {
    await page.keyboard.press("Control+Shift+A");
    await page.locator("#pane-ai.active .ai-wrap").waitFor();
    await page.click(".side-tab[data-tab=files]");
    await runCommand(page, "AI: ask about this note");
    await expect.poll(() => page.inputValue(input)).toBe("About this note: ");
    expect(await page.evaluate(() => document.activeElement?.matches(".ai-in textarea"))).toBe(true);
    expect(await page.isChecked(".ai-note input")).toBe(true);
    await page.fill(input, "");
    await runCommand(page, "AI: research a topic");
    await expect.poll(() => page.inputValue(input)).toBe("Research this topic and give a cited overview: ");
    expect(await page.isChecked(".ai-note input")).toBe(false);
  });
});

describe("chatting", () => {
  test.scoped({ notes: { "Alpha.md": "# Alpha\n\nSaved text.\n" } });

  test("replies stream piece by piece into their bubble, with or without the note", async ({ page, bridge, workspace }) => {
    const ollama = await fakeOllama();
    ollama.models = ["tiny:1b", "llama3.1:8b"];
    useServer(workspace, { provider: "ollama", model: "tiny:1b", baseUrls: { ollama: `${ollama.url}/` } });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Alpha", "Alpha.md");
    await openPanel(page);
    await expect
      .poll(() => page.locator("#ai-model-list option").evaluateAll((options) => options.map((o) => (o as HTMLOptionElement).value)))
      .toEqual(["tiny:1b", "llama3.1:8b"]);
    expect(ollama.listed).toEqual([undefined]);
    expect(await text(page, ".ai-key-state")).toBe("🔑 no key (optional)");

    // Blanks are no message.
    await page.fill(input, "   ");
    await page.press(input, "Enter");
    expect(await page.inputValue(input)).toBe("");

    await page.fill(input, "Hello");
    await page.press(input, "Enter");
    const first = await ollama.next();
    expect(first.body).toMatchObject({ model: "tiny:1b", stream: true, messages: [{ role: "user", content: "Hello" }] });
    expect(await page.inputValue(input)).toBe("");
    expect(await bubbles(page)).toEqual(["Hello", "…"]);
    expect(await page.isDisabled(".ai-send")).toBe(true);
    first.piece("Hel");
    await expect.poll(() => bubbles(page)).toEqual(["Hello", "Hel"]);
    // Enter while the turn runs sends nothing and keeps what was typed, also after the panel is drawn anew.
    await page.fill(input, "typed meanwhile");
    await page.press(input, "Enter");
    first.piece("lo <img src=x onerror=\"document.title='pwned'\">");
    await expect.poll(() => bubbles(page)).toEqual(["Hello", "Hello <img src=x onerror=\"document.title='pwned'\">"]);
    first.end();
    await expect.poll(() => page.isDisabled(".ai-send")).toBe(false);
    expect(await page.inputValue(input)).toBe("typed meanwhile");
    expect(await page.evaluate(() => document.activeElement?.matches(".ai-in textarea"))).toBe(true);
    // The reply is text: no element came of it.
    expect(await page.locator(".ai-msgs img").count()).toBe(0);

    // With the note as context, unsaved changes included; an error answer shows in its bubble.
    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+End");
    await page.keyboard.type("Unsaved line.");
    await page.check(".ai-note input");
    await page.fill(input, "What is in it?");
    await page.click(".ai-send");
    const second = await ollama.next();
    expect(second.body.messages).toEqual([
      { role: "system", content: 'The user is working on this note. Use it as context when relevant:\n\n"""\n# Alpha\n\nSaved text.\nUnsaved line.\n"""' },
      { role: "user", content: "Hello" },
      { role: "assistant", content: "Hello <img src=x onerror=\"document.title='pwned'\">" },
      { role: "user", content: "What is in it?" },
    ]);
    second.fail(500, '{"error":"model \\"tiny:1b\\" not found"}');
    await expect.poll(() => text(page, ".ai-err")).toBe('ollama error 500 Internal Server Error: {"error":"model \\"tiny:1b\\" not found"}');
    expect(await bubbles(page)).toHaveLength(4);

    // A provider that needs a key asks for the passphrase first; cancelled, nothing is sent.
    await page.selectOption(".ai-head select", "gemini");
    expect(await page.inputValue(".ai-head .ai-model")).toBe("gemini-1.5-pro");
    expect(await status(page)).toBe("Gemini: set an API key (🔑 Set key) to enable it.");
    await page.fill(input, "Hi Gemini");
    await page.press(input, "Enter");
    expect(await text(page, ".pass-title")).toBe("Create a passphrase to encrypt AI keys");
    await page.keyboard.press("Escape");
    await expect.poll(() => page.locator(".pass-back").count()).toBe(0);
    expect(await bubbles(page)).toHaveLength(4);
    expect(await page.evaluate(() => document.title)).not.toBe("pwned");
  });

  test("a note cut through an emoji at the context's limit still goes", async ({ page, bridge, workspace, ipc }) => {
    const ollama = await fakeOllama();
    writeFileSync(join(workspace, "Long.md"), `${"a".repeat(23_999)}😀 and more`);
    useServer(workspace, { baseUrls: { ollama: ollama.url } });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Long", "Long.md");
    await openPanel(page);
    await page.check(".ai-note input");
    await page.fill(input, "Q");
    await page.press(input, "Enter");
    const turn = await ollama.next();
    expect(turn.body.messages![0]!.content.endsWith(`${"a".repeat(100)}\ufffd\n"""`)).toBe(true);
    turn.reply("fine");
    await expect.poll(() => bubbles(page)).toEqual(["Q", "fine"]);

    // The same through an OpenAI-compatible server's event stream, called as the page calls it.
    const compat = await startFakeOpenAi();
    onTestFinished(() => compat.close());
    const call = ipc.run<string[]>(`
      const pieces = [];
      await orlumiIpc.invoke("ai_chat_stream", {
        provider: "openai-compat", model: "m", baseUrl: ${JSON.stringify(`${compat.url}/v1`)}, apiKey: "k", system: null,
        messages: [{ role: "user", content: "cut 😀".slice(0, -1) }],
        onChunk: orlumiIpc.channel((piece) => pieces.push(piece)),
      });
      return pieces;`);
    const sent = await compat.next();
    expect(sent.headers.authorization).toBe("Bearer k");
    expect(sent.body).toMatchObject({ model: "m", stream: true, messages: [{ role: "user", content: "cut \ufffd" }] });
    sent.reply("ok ", "🙂");
    expect(await call).toEqual(["ok ", "🙂"]);
  });
});

describe("the editor actions", () => {
  test.scoped({
    notes: { "Draft.md": "# Plan\n\nThe first draft is long and wordy.\nSecond line.\n", "Other.md": "# Other\n" },
  });

  test("summarise, rewrite and continue write the reply into the note", async ({ page, bridge, workspace }) => {
    const ollama = await fakeOllama();
    useServer(workspace, { baseUrls: { ollama: ollama.url } });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Plan", "Draft.md");

    // Rewrite, with a line typed above while the reply streams in.
    await selectLine(page, "The first draft");
    await runCommand(page, "AI: rewrite selection");
    const rewrite = await ollama.next();
    expect(rewrite.body.messages).toEqual([
      { role: "system", content: "You rewrite text to be clearer and more concise. Reply with only the rewritten text." },
      { role: "user", content: "Rewrite:\n\nThe first draft is long and wordy." },
    ]);
    expect(await status(page)).toBe("AI rewrite…");
    rewrite.piece("A short");
    await expect.poll(() => editorText(page)).toContain("A short\nSecond line.");
    await page.keyboard.press("Control+Home");
    await page.keyboard.type("Typed. ");
    rewrite.piece(" draft.");
    rewrite.end();
    await expect.poll(() => status(page)).toBe("AI rewrite done");
    const draft = join(workspace, "Draft.md");
    expect(await saved(page, draft)).toBe("Typed. # Plan\n\nA short draft.\nSecond line.\n");

    // Summarise the second line: below it, as a quote.
    await selectLine(page, "Second line.");
    await runCommand(page, "AI: summarize selection");
    (await ollama.next()).reply("Two", " lines.");
    await expect.poll(() => status(page)).toBe("AI summarize done");
    expect(await saved(page, draft)).toBe("Typed. # Plan\n\nA short draft.\nSecond line.\n\n> **Summary:** Two lines.\n\n");

    // Continue at the cursor, in the middle of a line: a line break first.
    await page.locator("#editor .cm-line", { hasText: "A short draft." }).click();
    await page.keyboard.press("End");
    await page.keyboard.press("ArrowLeft");
    await runCommand(page, "AI: continue writing");
    const more = await ollama.next();
    expect(more.body.messages![1]!.content).toBe(`Continue this note:\n\n${readFileSync(draft, "utf8")}`);
    more.reply("More");
    await expect.poll(() => status(page)).toBe("AI continue done");
    expect(await saved(page, draft)).toContain("A short draft\nMore.\n");

    // Nothing selected: nothing is asked.
    await page.keyboard.press("End");
    await runCommand(page, "AI: rewrite selection");
    expect(await status(page)).toBe("Select some text first.");
  });

  test("a long reply continuing the note comes in whole and undoes in one step", { timeout: 180_000 }, async ({ page, bridge, workspace }) => {
    const ollama = await fakeOllama();
    useServer(workspace, { baseUrls: { ollama: ollama.url } });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Plan", "Draft.md");
    const draft = join(workspace, "Draft.md");
    const before = readFileSync(draft, "utf8");
    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+End");
    await runCommand(page, "AI: continue writing");
    const reply = await ollama.next();
    // 8,000 pieces of 5 characters, words in paragraphs, with a pause half-way as a slow model makes.
    const pieces = Array.from({ length: 8000 }, (_, index) => (index % 80 === 79 ? "end\n\n" : `w${String(index % 1000).padStart(3, "0")} `));
    const half = pieces.slice(0, 4000).join("");
    pieces.slice(0, 4000).forEach((piece) => reply.piece(piece));
    await expect.poll(() => editorText(page), { timeout: 60_000 }).toBe(before + half);
    // Longer than the editor groups edits into one undo step.
    await page.waitForTimeout(800);
    pieces.slice(4000).forEach((piece) => reply.piece(piece));
    reply.end();
    await expect.poll(() => status(page), { timeout: 60_000 }).toBe("AI continue done");
    expect(await saved(page, draft)).toBe(before + pieces.join(""));
    await page.keyboard.press("Control+Z");
    expect(await editorText(page)).toBe(before);
  });

  test("a reply stops at once when another note is shown", async ({ page, bridge, workspace }) => {
    const ollama = await fakeOllama();
    useServer(workspace, { baseUrls: { ollama: ollama.url } });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Plan", "Draft.md");
    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+End");
    await runCommand(page, "AI: continue writing");
    const reply = await ollama.next();
    reply.piece("First piece.");
    await expect.poll(() => editorText(page)).toContain("First piece.");
    expect(await saved(page, join(workspace, "Draft.md"))).toBe("# Plan\n\nThe first draft is long and wordy.\nSecond line.\nFirst piece.");
    await card(page, "Other").click();
    await expect.poll(() => text(page, ".tab.active .tab-t")).toBe("Other");
    await expect.poll(() => status(page)).toBe("AI continue stopped: its note is no longer shown");
    reply.piece(" Second piece.");
    reply.end();
    // The answer has come in full: nothing of it reached the other note.
    await page.waitForTimeout(300);
    expect(await editorText(page)).not.toContain("piece");
    expect(await page.locator(".tab .tab-dot").count()).toBe(0);
    expect(await status(page)).toBe("AI continue stopped: its note is no longer shown");
    expect(readFileSync(join(workspace, "Other.md"), "utf8")).toBe("# Other\n");
    expect(readFileSync(join(workspace, "Draft.md"), "utf8")).toBe("# Plan\n\nThe first draft is long and wordy.\nSecond line.\nFirst piece.");
  });
});

const shots = process.env.ORLUMI_SCREENSHOTS;

describe("screenshots", () => {
  test.scoped({ notes: { "Kalyani.md": "# Kalyani\n\nArohanam: S R2 G3 M2 P D2 N3 S\n\nAvarohanam: S N3 D2 P M2 G3 R2 S\n" } });

  test.skipIf(!shots)("the panel and a chat in both themes", async ({ page, bridge, workspace }) => {
    mkdirSync(shots!, { recursive: true });
    await page.setViewportSize({ width: 1280, height: 760 });
    const ollama = await fakeOllama();
    ollama.models = ["llama3.1:8b", "qwen2.5:7b"];
    useServer(workspace, { baseUrls: { ollama: ollama.url } });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Kalyani", "Kalyani.md");
    await openPanel(page);
    await page.check(".ai-note input");
    await page.fill(input, "Which swaras make Kalyani different from Shankarabharanam?");
    await page.press(input, "Enter");
    (await ollama.next()).reply(
      "Only the madhyamam differs:\n\n",
      "• Kalyani takes prati madhyamam (M2).\n",
      "• Shankarabharanam takes shuddha madhyamam (M1).\n\n",
      "Every other swara — R2, G3, D2, N3 — is the same.",
    );
    await page.fill(input, "And its janya ragas?");
    await page.press(input, "Enter");
    (await ollama.next()).fail(404, '{"error":"model \\"llama3.1:8b\\" not found, try pulling it first"}');
    await expect.poll(() => page.locator(".ai-err").count()).toBe(1);
    await page.fill(input, "Give a short practice plan");
    for (const theme of ["light", "dark"]) {
      if (theme === "dark") {
        await page.click("#theme");
      }
      await page.screenshot({ path: join(shots!, `assistant-chat-${theme}.png`) });
    }
    // A reply streaming in, and the base address of an OpenAI-compatible server.
    await page.fill(input, "Give a short practice plan");
    await page.press(input, "Enter");
    (await ollama.next()).piece("1. Sing the arohanam slowly, holding M2 against the drone");
    await expect.poll(() => page.locator(".ai-bot").last().textContent()).toMatch(/drone$/);
    await page.screenshot({ path: join(shots!, "assistant-streaming-dark.png") });
    await page.selectOption(".ai-head select", "openai-compat");
    await page.click("#theme");
    await page.screenshot({ path: join(shots!, "assistant-compat-light.png") });
  });

  test.skipIf(!shots)("a long reply, streamed in pieces of 5 characters, in both themes", async ({ page, bridge, workspace }) => {
    mkdirSync(shots!, { recursive: true });
    await page.setViewportSize({ width: 1280, height: 760 });
    const ollama = await fakeOllama();
    useServer(workspace, { baseUrls: { ollama: ollama.url } });
    await openFolder(page, bridge, workspace);
    await openCard(page, "Kalyani", "Kalyani.md");
    await openPanel(page);
    await page.fill(input, "Write out the sarali varisai of Kalyani, round by round.");
    await page.press(input, "Enter");
    const reply = await ollama.next();
    const text = Array.from({ length: 400 }, (_, round) => `Round ${round + 1}: S R2 G3 M2 P D2 N3 Ṡ — Ṡ N3 D2 P M2 G3 R2 S\n`).join("");
    for (let at = 0; at < text.length; at += 5) {
      reply.piece(text.slice(at, at + 5));
    }
    reply.end();
    await expect.poll(() => page.isDisabled(".ai-send")).toBe(false);
    expect(await page.locator(".ai-bot").last().textContent()).toBe(text);
    for (const theme of ["light", "dark"]) {
      if (theme === "dark") {
        await page.click("#theme");
      }
      await page.screenshot({ path: join(shots!, `assistant-long-reply-${theme}.png`) });
    }
  });
});
