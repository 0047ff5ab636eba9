// The assistant's key store against the real back end and a fake
// OpenAI-compatible server: a key asked for once, sealed into the folder's
// key file, sent as a bearer token, locked again when the folder is loaded
// again; the key manager; and the secrets staying inside their prompts.

import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, onTestFinished } from "vitest";
import { type FakeServer, startFakeOpenAi } from "./ai-servers";
import { expect, test } from "./fixtures";
import { answerPassword, card, openFolder, runCommand, text } from "./notes";

const shots = process.env.ORLUMI_SCREENSHOTS;
const status = (page: Page) => text(page, "#status");
const input = ".ai-in textarea";
const COMPAT = "OpenAI-compatible (Azure / OpenRouter / proxy)";
const SECRET = "sk-test-S3CRET-4711";
const PASSPHRASE = "river stone 42";

async function fakeOpenAi(): Promise<FakeServer> {
  const server = await startFakeOpenAi();
  onTestFinished(() => server.close());
  return server;
}

function useServer(workspace: string, server: FakeServer): void {
  mkdirSync(join(workspace, ".orlumi", "ai"), { recursive: true });
  writeFileSync(
    join(workspace, ".orlumi", "ai", "config.json"),
    JSON.stringify({ provider: "openai-compat", model: "gpt-4o", baseUrls: { "openai-compat": `${server.url}/v1` } }),
  );
}

/** Every place on the page a secret must not reach: the DOM (input values included), local storage. */
const pageTexts = (page: Page) =>
  page.evaluate(() => [
    document.documentElement.outerHTML,
    document.body.innerText,
    ...[...document.querySelectorAll("input, textarea")].map((field) => (field as HTMLInputElement).value),
    JSON.stringify({ ...localStorage }),
    JSON.stringify({ ...sessionStorage }),
  ]);

describe("the AI key store", () => {
  test.scoped({ notes: { "a.md": "# A\n" } });

  test("a key entered once is sealed, sent as a bearer token, and locked again with the folder", async ({ page, bridge, workspace }) => {
    const server = await fakeOpenAi();
    useServer(workspace, server);
    const logged: string[] = [];
    page.on("console", (message) => logged.push(message.text()));
    await openFolder(page, bridge, workspace);
    await page.click(".side-tab[data-tab=ai]");
    await expect.poll(() => text(page, ".ai-key")).toBe("🔑 no key setSet keyManage");

    await page.fill(input, "Hello");
    await page.press(input, "Enter");
    // Creating the passphrase: the rules, and the page's own keys kept out while the prompt is open.
    expect(await text(page, ".pass-title")).toBe("Create a passphrase to encrypt AI keys");
    expect(await page.getAttribute(".pass-in", "placeholder")).toBe("Passphrase");
    expect(await page.getAttribute(".pass-in2", "placeholder")).toBe("Confirm passphrase");
    expect(await page.locator(".pass-row button").allTextContents()).toEqual(["Cancel", "Create"]);
    await page.keyboard.press("Enter");
    expect(await text(page, ".pass-msg")).toBe("Enter a passphrase.");
    await answerPassword(page, "12345", "12345");
    expect(await text(page, ".pass-msg")).toBe("Use at least 6 characters.");
    await answerPassword(page, PASSPHRASE, `${PASSPHRASE}!`);
    expect(await text(page, ".pass-msg")).toBe("Passphrases do not match.");
    await page.keyboard.press("Control+Shift+P");
    expect(await page.locator("#palette:not(.hidden)").count()).toBe(0);
    if (shots) {
      await page.screenshot({ path: join(shots, "ai-passphrase-light.png") });
    }
    await answerPassword(page, PASSPHRASE, PASSPHRASE);

    // The key: blanks are no key; it is trimmed.
    await expect.poll(() => text(page, ".pass-title")).toBe(`Enter the ${COMPAT} API key`);
    expect(await page.getAttribute(".pass-in", "placeholder")).toBe("API key");
    expect(await page.locator(".pass-row button").allTextContents()).toEqual(["Cancel", "Save"]);
    await answerPassword(page, "   ");
    expect(await text(page, ".pass-msg")).toBe("Enter a value.");
    await answerPassword(page, `  ${SECRET} `);

    const first = await server.next();
    expect(first.headers.authorization).toBe(`Bearer ${SECRET}`);
    first.reply("Hi there");
    await expect.poll(() => page.locator(".ai-msgs .ai-msg").allTextContents()).toEqual(["Hello", "Hi there"]);
    expect(await status(page)).toBe(`${COMPAT} key saved (encrypted)`);
    expect(await text(page, ".ai-key")).toBe("🔓 key readyChangeManage");

    const file = readFileSync(join(workspace, ".orlumi", "ai", "keys.json"), "utf8");
    const stored = JSON.parse(file) as { salt: string; keys: Record<string, string> };
    expect(Object.keys(stored)).toEqual(["salt", "keys"]);
    expect(Buffer.from(stored.salt, "base64")).toHaveLength(16);
    expect(stored.keys["openai-compat"]).toMatch(/^ORLUMI-ENC:v1:[A-Za-z0-9+/]+=*$/);
    expect(file).not.toContain(SECRET);
    expect(file).not.toContain(Buffer.from(SECRET).toString("base64").slice(0, 12));

    // The next turn needs no question.
    await page.fill(input, "Again");
    await page.press(input, "Enter");
    const second = await server.next();
    expect(second.headers.authorization).toBe(`Bearer ${SECRET}`);
    second.reply("ok");
    await expect.poll(() => page.locator(".ai-msgs .ai-msg").count()).toBe(4);

    // Loading the folder again locks: a wrong passphrase is refused, the right one opens.
    await openFolder(page, bridge, workspace);
    await expect.poll(() => text(page, ".ai-key")).toBe("🔒 key lockedUnlockManage");
    await page.click(".ai-key-btn >> text=Unlock");
    expect(await text(page, ".pass-title")).toBe("Unlock AI keys");
    expect(await page.locator(".pass-in2").count()).toBe(0);
    await answerPassword(page, "wrong");
    await expect.poll(() => status(page)).toBe("Wrong passphrase");
    expect(await text(page, ".ai-key")).toBe("🔒 key lockedUnlockManage");
    await page.fill(input, "Third");
    await page.press(input, "Enter");
    await answerPassword(page, PASSPHRASE);
    const third = await server.next();
    expect(third.headers.authorization).toBe(`Bearer ${SECRET}`);
    third.reply("done");
    await expect.poll(() => text(page, ".ai-key")).toBe("🔓 key readyChangeManage");

    for (const place of [...(await pageTexts(page)), ...logged, (await status(page)) ?? ""]) {
      expect(place).not.toContain(SECRET);
      expect(place).not.toContain(PASSPHRASE);
    }
  });

  test("the key manager sets, shows and removes keys", async ({ page, bridge, workspace }) => {
    await openFolder(page, bridge, workspace);
    await runCommand(page, "AI: manage API keys");
    const rows = page.locator(".ai-key-row");
    const states = () =>
      rows.evaluateAll((all) =>
        all.map((row) => [
          (row as HTMLElement).dataset.p,
          row.querySelector(".ai-key-st")?.textContent,
          row.querySelector(".ai-key-set")?.textContent,
          (row.querySelector(".ai-key-del") as HTMLButtonElement).disabled,
        ]),
      );
    expect(await text(page, ".pass-title")).toBe("AI API keys");
    expect(await states()).toEqual([
      ["ollama", "— not set", "Set", true],
      ["claude", "— not set", "Set", true],
      ["openai", "— not set", "Set", true],
      ["gemini", "— not set", "Set", true],
      ["openai-compat", "— not set", "Set", true],
    ]);
    if (shots) {
      await page.screenshot({ path: join(shots, "ai-keys-empty-light.png") });
    }

    await page.click(".ai-key-row[data-p=claude] .ai-key-set");
    await answerPassword(page, PASSPHRASE, PASSPHRASE);
    await expect.poll(() => page.getAttribute(".pass-in", "placeholder")).toBe("sk-ant-…");
    await answerPassword(page, "sk-ant-one");
    await expect.poll(() => states()).toContainEqual(["claude", "🔓 ready", "Change", false]);
    await page.click(".ai-key-row[data-p=openai] .ai-key-set");
    await expect.poll(() => page.getAttribute(".pass-in", "placeholder")).toBe("sk-…");
    await answerPassword(page, "sk-two");
    await expect.poll(() => states()).toContainEqual(["openai", "🔓 ready", "Change", false]);
    await page.click(".pass-ok >> text=Done");
    expect(await page.locator(".pass-back").count()).toBe(0);

    // After the listing is read again the keys are stored but locked.
    await openFolder(page, bridge, workspace);
    await runCommand(page, "AI: manage API keys");
    await expect.poll(() => states()).toEqual([
      ["ollama", "— not set", "Set", true],
      ["claude", "🔒 stored", "Change", false],
      ["openai", "🔒 stored", "Change", false],
      ["gemini", "— not set", "Set", true],
      ["openai-compat", "— not set", "Set", true],
    ]);
    for (const theme of shots ? ["light", "dark"] : []) {
      if (theme === "dark") {
        await page.mouse.click(5, 700);
        await page.click("#theme");
        await runCommand(page, "AI: manage API keys");
      }
      await page.screenshot({ path: join(shots!, `ai-keys-${theme}.png`) });
      await page.click(".ai-key-row[data-p=gemini] .ai-key-set");
      await page.locator(".pass-in").waitFor();
      await page.screenshot({ path: join(shots!, `ai-unlock-${theme}.png`) });
      await page.keyboard.press("Escape");
      await expect.poll(() => page.locator(".pass-in").count()).toBe(0);
    }
    await page.click(".ai-key-row[data-p=claude] .ai-key-del");
    await expect.poll(() => status(page)).toBe("Claude key removed");
    await expect.poll(() => states()).toContainEqual(["claude", "— not set", "Set", true]);
    // A press on the backdrop closes the manager.
    await page.mouse.click(5, 700);
    expect(await page.locator(".pass-back").count()).toBe(0);
    const stored = JSON.parse(readFileSync(join(workspace, ".orlumi", "ai", "keys.json"), "utf8")) as { keys: Record<string, string> };
    expect(Object.keys(stored.keys)).toEqual(["openai"]);
  });
});

describe("tagging notes with AI", () => {
  test.scoped({
    notes: {
      "a.md": "# Alpha\n\nAbout ragas.\n",
      "b.md": "---\ntags: [music]\n---\n# Beta\n",
      "c.md": "# Gamma\n",
      "secret.md": "# Secret\n",
    },
  });

  test("writes the selected notes' tags, leaves a protected one out, and writes nothing when a request fails", async ({
    page,
    bridge,
    workspace,
    ipc,
  }) => {
    const server = await fakeOpenAi();
    useServer(workspace, server);
    expect((await ipc.invoke("note_protect", { path: join(workspace, "secret.md"), password: "a good password" })).ok).toBe(true);
    const read = (name: string) => readFileSync(join(workspace, name), "utf8");
    const envelope = read("secret.md");
    await openFolder(page, bridge, workspace);
    for (const title of ["Alpha", "Beta", "Gamma", "Secret"]) {
      await card(page, title).click({ modifiers: ["Control"] });
    }
    const tagSelected = async () => {
      await card(page, "Beta").click({ button: "right" });
      await page.locator(".ctx-menu .ctx-item", { hasText: "Generate tags with AI" }).click();
    };
    await tagSelected();
    await answerPassword(page, PASSPHRASE, PASSPHRASE);
    await answerPassword(page, SECRET);

    const replies: Record<string, string> = {
      "# Alpha": "Music, Raga Theory.",
      "# Beta": "1. music\n2. notes",
      "# Gamma": '```json\n["gamma", "#Greek Letters"]\n```',
    };
    for (let i = 0; i < 3; i += 1) {
      const exchange = await server.next();
      if (i === 0) {
        expect(await status(page)).toBe("AI tagging 3 notes…");
      }
      expect(exchange.headers.authorization).toBe(`Bearer ${SECRET}`);
      expect(exchange.body.stream).not.toBe(true);
      const content = exchange.body.messages!.at(-1)!.content;
      expect(content.startsWith("Note content:\n\n")).toBe(true);
      expect(content).not.toContain("ORLUMI-ENC");
      exchange.reply(Object.entries(replies).find(([marker]) => content.includes(marker))![1]);
    }
    await expect.poll(() => status(page)).toBe("AI tagged 3 notes · 1 encrypted note skipped");
    expect(read("a.md")).toMatch(/^---\ntags: \[music, raga-theory\]\n---\n+# Alpha\n\nAbout ragas\.\n$/);
    expect(read("b.md")).toMatch(/^---\ntags: \[music, notes\]\n---\n+# Beta\n$/);
    expect(read("c.md")).toMatch(/^---\ntags: \[gamma, greek-letters\]\n---\n+# Gamma\n$/);
    expect(read("secret.md")).toBe(envelope);

    // A failure on the second note: the status says so and no note changes.
    const before = ["a.md", "b.md", "c.md"].map(read);
    await tagSelected();
    (await server.next()).reply("extra");
    (await server.next()).fail(500, '{"error":{"message":"overloaded"}}');
    await expect.poll(() => status(page)).toMatch(/^AI tag error: .*overloaded/);
    expect(["a.md", "b.md", "c.md"].map(read)).toEqual(before);
  });
});
