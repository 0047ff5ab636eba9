// Password-protected notes against the real back end: protecting, locking,
// opening with the password, saving encrypted and removing the protection;
// the prompt that keeps every key and the password to itself; and the saves
// that must never write text over an envelope or seal an envelope again.

import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page, Request } from "playwright-core";
import { describe } from "vitest";
import { openedEnvelope } from "./back-end";
import { expect, test } from "./fixtures";
import { answerPassword, card, editorText, openCard, openFolder, runCommand, text, toEnd } from "./notes";

const PASSWORD = "tulip-quartz-88";
const SECRET = "# Secret\n\nThe safe opens with 12-34-56.\n";

/** The commands the page sends, by name, in order. */
function commandsSent(page: Page): string[] {
  const sent: string[] = [];
  page.on("request", (request: Request) => {
    const body = request.url().endsWith("/invoke") ? request.postData() : null;
    if (body) {
      sent.push((JSON.parse(body) as { cmd: string }).cmd);
    }
  });
  return sent;
}

/** Everything the page wrote to its console. */
function consoleOf(page: Page): string[] {
  const lines: string[] = [];
  page.on("console", (message) => lines.push(message.text()));
  return lines;
}

const isEnvelope = (path: string) => readFileSync(path, "utf8").startsWith("ORLUMI-ENC:v3n:");
const promptShown = (page: Page) => page.locator(".pass-back").count().then((count) => count === 1);

describe("a protected note from start to end", () => {
  test.scoped({ notes: { "secret.md": SECRET, "other.md": "# Other\n" } });

  test("protect, lock, open with a wrong and a right password, save encrypted, remove the protection", async ({ page, bridge, workspace }) => {
    const sent = commandsSent(page);
    const logged = consoleOf(page);
    const file = join(workspace, "secret.md");
    await openFolder(page, bridge, workspace);
    await openCard(page, "Secret", "secret.md");
    // An edit not saved yet goes into the envelope.
    await toEnd(page);
    await page.keyboard.type("Pending words.");

    await runCommand(page, "Protect note with password");
    expect(await text(page, ".pass-title")).toBe(
      "Set a password for this note.\nWarning: there is NO recovery — if you forget it, the note can’t be opened.",
    );
    await answerPassword(page, "seven77", "seven77");
    expect(await text(page, ".pass-msg")).toBe("Use at least 8 characters.");
    await answerPassword(page, PASSWORD, `${PASSWORD}x`);
    expect(await text(page, ".pass-msg")).toBe("Passwords do not match.");
    await answerPassword(page, PASSWORD, PASSWORD);
    await expect.poll(() => text(page, "#status")).toBe("🔒 Note protected — saves stay encrypted");
    expect(isEnvelope(file)).toBe(true);
    expect(await openedEnvelope(file, PASSWORD)).toBe(`${SECRET}Pending words.`);
    await expect.poll(() => card(page, "Secret").locator(".enc").count()).toBe(1);
    expect(await page.locator("#tabbar .tab-dot").count()).toBe(0);

    // Protecting again says so; the note is not asked about a password.
    await runCommand(page, "Protect note with password");
    await expect.poll(() => text(page, "#status")).toBe("This note is already password-protected");

    // Open nowhere any more, its key is dropped.
    await page.click("#tabbar .tab-x");
    await expect.poll(() => sent.includes("note_lock")).toBe(true);

    // A wrong password (one character is enough to try) leaves everything as it was.
    await openCard(page, "Other", "other.md");
    await card(page, "Secret").click();
    expect(await text(page, ".pass-title")).toBe("This note is password-protected.\nEnter its password to open.");
    await answerPassword(page, "x");
    await expect.poll(() => text(page, "#status")).toBe("wrong password");
    expect(await editorText(page)).toBe("# Other\n");
    await card(page, "Secret").click();
    await answerPassword(page, PASSWORD);
    await expect.poll(() => text(page, "#status")).toBe("opened secret.md");
    expect(await editorText(page)).toBe(`${SECRET}Pending words.`);

    await toEnd(page);
    await page.keyboard.type(" Edited.");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved (encrypted)");
    expect(isEnvelope(file)).toBe(true);
    expect(await openedEnvelope(file, PASSWORD)).toBe(`${SECRET}Pending words. Edited.`);

    // Back to it while it is still unlocked: its text, never the envelope, and no question.
    await page.click("#tabbar .tab:not(.active)");
    await expect.poll(() => text(page, "#status")).toBe("opened other.md");
    await card(page, "Secret").click();
    await expect.poll(() => text(page, "#status")).toBe("opened secret.md");
    expect(await promptShown(page)).toBe(false);
    expect(await editorText(page)).toBe(`${SECRET}Pending words. Edited.`);
    await toEnd(page);
    await page.keyboard.type("!");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved (encrypted)");
    expect(await openedEnvelope(file, PASSWORD)).toBe(`${SECRET}Pending words. Edited.!`);

    // Removing the protection takes the password; a wrong one says so.
    await runCommand(page, "Remove note password");
    expect(await text(page, ".pass-title")).toBe("Enter the note’s password to remove protection (writes it back as plain text).");
    expect(await page.locator(".pass-in2").count()).toBe(0);
    await answerPassword(page, "not it");
    await expect.poll(() => text(page, "#status")).toBe("wrong password");
    expect(isEnvelope(file)).toBe(true);
    await runCommand(page, "Remove note password");
    await answerPassword(page, PASSWORD);
    await expect.poll(() => text(page, "#status")).toBe("Note protection removed");
    expect(readFileSync(file, "utf8")).toBe(`${SECRET}Pending words. Edited.!`);
    await expect.poll(() => card(page, "Secret").locator(".enc").count()).toBe(0);
    await toEnd(page);
    await page.keyboard.type(" Plain again.");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(file, "utf8")).toBe(`${SECRET}Pending words. Edited.! Plain again.`);
    await runCommand(page, "Remove note password");
    await expect.poll(() => text(page, "#status")).toBe("This note is not password-protected");

    // The password went to the back end and nowhere else of the page's.
    const storage = await page.evaluate(() => JSON.stringify({ ...localStorage, ...sessionStorage }));
    for (const place of [storage, logged.join("\n"), await page.content()]) {
      expect(place).not.toContain(PASSWORD);
    }
  });

  test("without a plain note there is nothing to protect or unprotect", async ({ page, bridge, workspace, ipc }) => {
    await runCommand(page, "Protect note with password");
    expect(await text(page, "#status")).toBe("Open a plain note to protect it");
    await runCommand(page, "Remove note password");
    expect(await text(page, "#status")).toBe("Open the protected note first");
    expect((await ipc.invoke("vault_create", { root: workspace, passphrase: "correct horse battery" })).ok).toBe(true);
    expect((await ipc.invoke("vault_save", { rel: "diary/day.md", content: "# Day\n" })).ok).toBe(true);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Day", "day.md");
    await runCommand(page, "Protect note with password");
    await expect.poll(() => text(page, "#status")).toBe("Open a plain note to protect it");
    expect(await promptShown(page)).toBe(false);
  });
});

describe("the password prompt", () => {
  test.scoped({ notes: { "secret.md": SECRET, "other.md": "# Other\n" } });

  test("keeps every key to itself, and cancels by Escape or a press beside it", async ({ page, bridge, workspace, ipc }) => {
    const secret = join(workspace, "secret.md");
    expect((await ipc.invoke("note_protect", { path: secret, password: PASSWORD })).ok).toBe(true);
    expect((await ipc.invoke("note_lock", { path: secret })).ok).toBe(true);
    await openFolder(page, bridge, workspace);
    await openCard(page, "Other", "other.md");
    await runCommand(page, "Toggle Focus Mode");
    expect(await page.evaluate(() => document.body.classList.contains("focus"))).toBe(true);

    // Quick-open works in focus mode: the prompt comes up over it.
    await page.keyboard.press("Control+P");
    await page.keyboard.type("secret");
    await page.keyboard.press("Enter");
    await page.locator(".pass-in").waitFor();
    expect(await page.evaluate(() => document.activeElement?.className)).toBe("pass-in");
    // The shell's keys do nothing behind it; typed keys go into the field.
    for (const key of ["Control+Shift+P", "Control+P", "Control+O", "Control+1", "Control+S"]) {
      await page.keyboard.press(key);
    }
    expect(await page.locator("#palette").getAttribute("class")).toBe("hidden");
    await page.keyboard.type("pa$$");
    expect(await page.inputValue(".pass-in")).toBe("pa$$");
    // Enter with an empty field asks for a password.
    await page.fill(".pass-in", "");
    await page.keyboard.press("Enter");
    expect(await text(page, ".pass-msg")).toBe("Enter a password.");
    // A press inside the box keeps it; Escape closes the prompt and nothing else.
    await page.click(".pass-title");
    expect(await promptShown(page)).toBe(true);
    await page.keyboard.press("Escape");
    await expect.poll(() => text(page, "#status")).toBe("open cancelled");
    expect(await promptShown(page)).toBe(false);
    expect(await page.evaluate(() => document.body.classList.contains("focus"))).toBe(true);
    expect(await editorText(page)).toBe("# Other\n");

    // A press on the dimmed backdrop cancels too.
    await runCommand(page, "Toggle Focus Mode");
    await card(page, "Secret").click();
    await page.locator(".pass-in").waitFor();
    await page.mouse.click(5, 5);
    await expect.poll(() => promptShown(page)).toBe(false);
    expect(await text(page, "#status")).toBe("open cancelled");
  });
});

describe("saves never write text over an envelope, nor seal an envelope again", () => {
  test.scoped({
    notes: {
      "plain.md": "# Plain\n",
      "legacy.md": "ORLUMI-ENC:v1:c2VhbGVkIGJ5IGFuIG9sZGVyIGZvcm0=\n",
      "secret.md": SECRET,
    },
  });

  test("an envelope is not opened as text, and a note protected meanwhile is not saved over", async ({ page, bridge, workspace, ipc }) => {
    await openFolder(page, bridge, workspace);
    // An envelope that the protection does not know opens as nothing.
    await card(page, "legacy").click();
    await expect.poll(() => text(page, "#status")).toBe("open error: the file is encrypted and cannot be opened as text");
    expect(await page.locator("#tabbar .tab").count()).toBe(0);

    // A plain note protected by someone else while it was open keeps its envelope.
    const plain = join(workspace, "plain.md");
    await openCard(page, "Plain", "plain.md");
    await toEnd(page);
    await page.keyboard.type("typed before");
    expect((await ipc.invoke("note_protect", { path: plain, password: PASSWORD })).ok).toBe(true);
    const envelope = readFileSync(plain, "utf8");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe(
      "save error: the file was password-protected meanwhile; open it again with its password",
    );
    expect(readFileSync(plain, "utf8")).toBe(envelope);

    // An unlocked note whose text would read as an envelope is not sealed.
    const secret = join(workspace, "secret.md");
    expect((await ipc.invoke("note_protect", { path: secret, password: PASSWORD })).ok).toBe(true);
    await card(page, "Secret").click();
    await answerPassword(page, PASSWORD);
    // The plain note's unsaved words: dropped.
    await page.locator("[data-choice=discard]").click();
    await expect.poll(() => text(page, "#status")).toBe("opened secret.md");
    const sealed = readFileSync(secret, "utf8");
    await page.click("#editor .cm-content");
    await page.keyboard.press("Control+Home");
    await page.keyboard.type("ORLUMI-ENC:v3n:");
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe(
      "save error: a note cannot begin with “ORLUMI-ENC:”, the mark of an encrypted file",
    );
    expect(readFileSync(secret, "utf8")).toBe(sealed);
    expect(await openedEnvelope(secret, PASSWORD)).toBe(SECRET);
  });
});
