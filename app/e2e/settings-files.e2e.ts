// The workspace's settings files that the user wrote by hand and the program
// could not read: the page says which and why, and its next change of a
// setting keeps the user's file beside it (a .bad copy, never over an earlier
// one) or, for a file it may not read at all, leaves it as it is.

import { chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, onTestFinished } from "vitest";
import { startBridge } from "./bridge";
import { expect, test } from "./fixtures";
import { answerPassword, openFolder, runCommand, text } from "./notes";
import { unprivilegedBridge } from "./unprivileged";

const shots = process.env.ORLUMI_SCREENSHOTS;
const status = (page: Page) => text(page, "#status");
const notices = (page: Page) =>
  page.locator(".notice").evaluateAll((boxes) => boxes.map((box) => [...box.querySelectorAll(".notice-title, .notice-line")].map((line) => line.textContent)));
const KEEP = "Defaults are used in its place. Before this file is written again, yours is kept beside it as a .bad copy.";
const LEAVE = "Defaults are used in its place, and it will not be written over.";
const KEPT = "It could not be read; the changed settings were written in its place.";
const PASSPHRASE = "river stone 42";

/** A key file as the program writes it, with one sealed key (not a real one: only its bytes matter here). */
const KEY_FILE = '{\n  "salt": "c2FsdHNhbHRzYWx0c2FsdA==",\n  "keys": {\n    "openai": "ORLUMI-ENC:v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"\n  }\n}';

/** Sets the Claude key through the key manager: a new passphrase (the store holds none the page could read), then the key. */
async function setClaudeKey(page: Page): Promise<void> {
  await runCommand(page, "AI: manage API keys");
  await page.click(".ai-key-row[data-p=claude] .ai-key-set");
  await answerPassword(page, PASSPHRASE, PASSPHRASE);
}

describe("a config.json the program could not read", () => {
  const user = '{\n  "tagColors": {"raga": "#aa0000"},\n  "editor": {"tabSize": 4, "fontSize": 20,}\n}\n';
  const cases: [string, Buffer, string | RegExp][] = [
    ["with a trailing comma", Buffer.from(user), /^not valid JSON \(.+\)$/],
    [
      "with its font size written as a text",
      Buffer.from('{"tagColors": {"raga": "#aa0000"}, "editor": {"tabSize": 4, "fontSize": "20"}}'),
      '"fontSize" is "20", not a whole number from 0 to 4294967295',
    ],
    ["that is empty", Buffer.alloc(0), "the file is empty"],
    ["that is not UTF-8", Buffer.concat([Buffer.from('{"editor": {"tabSize": 4, "fontFamily": "Caf'), Buffer.from([0xe9]), Buffer.from('"}}')]), "not UTF-8 text"],
  ];
  for (const [name, bytes, reason] of cases) {
    test(`${name} is named, and kept beside it before Editor Preferences writes over it`, async ({ page, bridge, workspace }) => {
      const settings = join(workspace, ".orlumi");
      mkdirSync(settings);
      writeFileSync(join(settings, "config.json"), bytes);
      writeFileSync(join(settings, "config.json.bad"), "an earlier copy\n");
      writeFileSync(join(workspace, "a.md"), "# A\n");
      await openFolder(page, bridge, workspace);
      await expect.poll(() => notices(page)).toEqual([["Could not read .orlumi/config.json", typeof reason === "string" ? reason : expect.stringMatching(reason), KEEP]]);

      await page.click("#prefsBtn");
      // The defaults are what is in force.
      expect(await page.inputValue("input[data-pref=tabSize]")).toBe("2");
      await page.check("input[data-pref=lineNumbers]");
      await expect.poll(() => existsSync(join(settings, "config.json.bad.2"))).toBe(true);
      expect(readFileSync(join(settings, "config.json.bad.2"))).toEqual(bytes);
      expect(readFileSync(join(settings, "config.json.bad"), "utf8")).toBe("an earlier copy\n");
      await expect.poll(() => JSON.parse(readFileSync(join(settings, "config.json"), "utf8")).editor.lineNumbers).toBe(true);
      // What the page says of the file now takes the place of what it said before.
      await expect.poll(() => notices(page)).toEqual([["Kept .orlumi/config.json as config.json.bad.2", KEPT]]);

      // Its file is the program's own now: the next change keeps no further copy.
      await page.fill("input[data-pref=tabSize]", "3");
      await page.press("input[data-pref=tabSize]", "Tab");
      await expect.poll(() => JSON.parse(readFileSync(join(settings, "config.json"), "utf8")).editor.tabSize).toBe(3);
      expect(readdirSync(settings).sort()).toEqual(["config.json", "config.json.bad", "config.json.bad.2"]);
    });
  }
});

describe("the plugins' settings files the program could not read", () => {
  test.scoped({
    notes: {
      "a.md": "# A\n",
      ".orlumi/core-plugins.json": '{"graph-view": false, "tasks": false,}',
      ".orlumi/ai/keys.json": `${KEY_FILE.slice(0, -2)},\n}`,
      // Written by hand only: it is named, and the program never writes it.
      ".orlumi/keymap.json": '{"about": 1}',
    },
  });

  test("are named, and kept beside them before a switch or a key is written over them", async ({ page, bridge, workspace }) => {
    const switches = join(workspace, ".orlumi", "core-plugins.json");
    const keys = join(workspace, ".orlumi", "ai", "keys.json");
    const keysBefore = readFileSync(keys, "utf8");
    await openFolder(page, bridge, workspace);
    await expect
      .poll(() => notices(page))
      .toEqual(
        expect.arrayContaining([
          ["Could not read .orlumi/core-plugins.json", expect.stringMatching(/^not valid JSON/), KEEP],
          ["Could not read .orlumi/ai/keys.json", expect.stringMatching(/^not valid JSON/), KEEP],
          ["Could not read .orlumi/keymap.json", '"about" is 1, not a text', "Defaults are used in its place until it is mended and the folder is opened again."],
        ]),
      );
    expect(await notices(page)).toHaveLength(3);
    for (const theme of shots ? ["light", "dark"] : []) {
      if (theme === "dark") {
        await page.click("#theme");
      }
      await page.screenshot({ path: join(shots!, `settings-notices-${theme}.png`) });
    }

    // A switch: the user's file is kept, then the switches in force are written.
    await runCommand(page, "Core Plugins…");
    await page.click("input[data-cp=backlinks]");
    await expect.poll(() => existsSync(`${switches}.bad`)).toBe(true);
    expect(readFileSync(`${switches}.bad`, "utf8")).toBe('{"graph-view": false, "tasks": false,}');
    await expect.poll(() => readFileSync(switches, "utf8")).toBe('{\n  "backlinks": false\n}');
    await page.keyboard.press("Escape");

    // A key: the store the page could not read is kept before the new one replaces it.
    await setClaudeKey(page);
    await answerPassword(page, "sk-ant-one");
    await expect.poll(() => status(page)).toBe("Claude key saved (encrypted)");
    expect(readFileSync(`${keys}.bad`, "utf8")).toBe(keysBefore);
    expect(Object.keys(JSON.parse(readFileSync(keys, "utf8")).keys)).toEqual(["claude"]);
    expect(await notices(page)).toEqual(
      expect.arrayContaining([
        ["Kept .orlumi/core-plugins.json as core-plugins.json.bad", KEPT],
        ["Kept .orlumi/ai/keys.json as keys.json.bad", KEPT],
      ]),
    );
    expect(await notices(page)).toHaveLength(3);
    if (shots) {
      await page.screenshot({ path: join(shots, "settings-kept-dark.png") });
    }
    // A notice stays until it is closed.
    await page.click(".pass-ok >> text=Done");
    const first = await page.locator(".notice .notice-title").first().textContent();
    await page.locator(".notice .notice-close").first().click();
    expect(await notices(page)).toHaveLength(2);
    expect((await notices(page)).map(([title]) => title)).not.toContain(first);
    expect(existsSync(join(workspace, ".orlumi", "keymap.json.bad"))).toBe(false);
  });
});

describe("settings files the program may not read", () => {
  // The bridge runs as a user without the right to read them: under root
  // (which may read any file) the user "nobody", over a workspace that user
  // owns, so that nothing but the files' own mode stops it.
  test("are named, and never replaced: a changed preference, switch or key leaves them as they are", async ({ browser, workspace, skip }) => {
    const settings = join(workspace, ".orlumi");
    mkdirSync(join(settings, "ai"), { recursive: true });
    writeFileSync(join(workspace, "a.md"), "# A\n");
    const files = {
      [join(settings, "config.json")]: '{"editor": {"tabSize": 4}}',
      [join(settings, "core-plugins.json")]: '{"tasks": false}',
      [join(settings, "ai", "keys.json")]: KEY_FILE,
    };
    for (const [path, contents] of Object.entries(files)) {
      writeFileSync(path, contents);
    }
    const unprivileged = unprivilegedBridge(workspace);
    if ("skip" in unprivileged) return skip(unprivileged.skip);
    const { executable } = unprivileged;
    for (const path of Object.keys(files)) {
      chmodSync(path, 0o000);
    }
    const { bridge, child } = await startBridge(workspace, [], executable);
    onTestFinished(() => void child.kill("SIGTERM"));
    const page = await browser.newPage();
    onTestFinished(() => page.close());
    // Every command the page sends, to see a refused write through to its end.
    const sent: { cmd: string; path: string | undefined }[] = [];
    page.on("request", (request) => {
      if (request.url().endsWith("/invoke")) {
        const { cmd, args } = request.postDataJSON() as { cmd: string; args: { path?: string } };
        sent.push({ cmd, path: args.path });
      }
    });
    const bytesRead = (path: string) => sent.filter((request) => request.cmd === "read_file_bytes" && request.path === path).length;
    await page.goto(bridge.url);
    await page.locator("html[data-started]").waitFor();

    await openFolder(page, bridge, workspace);
    const denied = "Permission denied (os error 13)";
    await expect
      .poll(() => notices(page))
      .toEqual(
        expect.arrayContaining([
          ["Could not read .orlumi/config.json", denied, LEAVE],
          ["Could not read .orlumi/core-plugins.json", denied, LEAVE],
          ["Could not read .orlumi/ai/keys.json", denied, LEAVE],
        ]),
      );

    // Two changes of a preference: each ends where the file's bytes cannot be read, before any write.
    const config = join(settings, "config.json");
    await page.click("#prefsBtn");
    await page.check("input[data-pref=lineNumbers]");
    await expect.poll(() => bytesRead(config)).toBe(1);
    await page.uncheck("input[data-pref=lineNumbers]");
    await expect.poll(() => bytesRead(config)).toBe(2);
    expect(sent.filter((request) => request.cmd === "save_workspace_config")).toEqual([]);
    await page.keyboard.press("Escape");

    await runCommand(page, "Core Plugins…");
    await page.click("input[data-cp=backlinks]");
    await expect
      .poll(() => status(page))
      .toBe(`core plugins error: .orlumi/core-plugins.json could not be read (${denied}); it was left as it is`);
    await page.keyboard.press("Escape");

    await setClaudeKey(page);
    await expect.poll(() => status(page)).toBe(`AI keys not saved: .orlumi/ai/keys.json could not be read (${denied}); it was left as it is`);

    for (const [path, contents] of Object.entries(files)) {
      expect(statSync(path).mode & 0o777, path).toBe(0);
      chmodSync(path, 0o600);
      expect(readFileSync(path, "utf8"), path).toBe(contents);
    }
    expect(readdirSync(settings).sort()).toEqual(["ai", "config.json", "core-plugins.json"]);
    expect(readdirSync(join(settings, "ai"))).toEqual(["keys.json"]);
  });
});
