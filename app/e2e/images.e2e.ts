// Images pasted and dropped onto the main editor, against the real back end:
// the asset files beside the note and the links inserted at the cursor.

import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe } from "vitest";
import { expect, test } from "./fixtures";
import { answerPassword, card, editorText, openCard, openFolder, runCommand, text, toEnd } from "./notes";

/** A file handed over by the page's clipboard or drag data: its name, type and bytes. */
interface Handed {
  name: string;
  type: string;
  bytes: number[];
}

/** Pastes files onto an element of the page, as the clipboard would hand them over. */
function paste(page: Page, selector: string, files: Handed[]): Promise<void> {
  return page.locator(selector).evaluate((element, given) => {
    const data = new DataTransfer();
    for (const file of given) {
      data.items.add(new File([new Uint8Array(file.bytes)], file.name, { type: file.type }));
    }
    element.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  }, files);
}

/** Drops files onto an element of the page; answers whether the page took the drop over. */
function drop(page: Page, selector: string, files: Handed[]): Promise<boolean> {
  return page.locator(selector).evaluate((element, given) => {
    const data = new DataTransfer();
    for (const file of given) {
      data.items.add(new File([new Uint8Array(file.bytes)], file.name, { type: file.type }));
    }
    const over = new DragEvent("dragover", { dataTransfer: data, bubbles: true, cancelable: true });
    element.dispatchEvent(over);
    const dropped = new DragEvent("drop", { dataTransfer: data, bubbles: true, cancelable: true });
    element.dispatchEvent(dropped);
    return over.defaultPrevented && dropped.defaultPrevented;
  }, files);
}

const PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3];
const image = (name: string, type: string, bytes = PNG): Handed => ({ name, type, bytes });
const assets = (workspace: string) => (existsSync(join(workspace, "assets")) ? readdirSync(join(workspace, "assets")).sort() : []);

describe("images into a note", () => {
  test.scoped({ notes: { "note.md": "# Note\n\nText.\n", "other.md": "# Other\n", "secret.md": "# Secret\n" } });

  test("pasted and dropped images are stored beside the note and linked at the cursor", async ({ page, bridge, workspace }) => {
    await paste(page, "#editor .cm-content", [image("image.png", "image/png")]);
    expect(await text(page, "#status")).toBe("open a note first to attach images");
    await openFolder(page, bridge, workspace);
    await openCard(page, "Note", "note.md");
    await toEnd(page);

    // A screenshot's default name becomes pasted-<milliseconds> with its type's extension.
    await paste(page, "#editor .cm-content", [image("image.png", "image/webp")]);
    await expect.poll(() => text(page, "#status")).toMatch(/^attached assets\/pasted-\d+\.webp$/);
    const [pasted] = assets(workspace);
    expect(pasted).toMatch(/^pasted-\d+\.webp$/);
    expect([...readFileSync(join(workspace, "assets", pasted!))]).toEqual(PNG);
    expect(await editorText(page)).toBe(`# Note\n\nText.\n![${pasted!.replace(/\.webp$/, "")}](assets/${pasted})`);

    // A named file keeps its name; only the first image of a paste is taken.
    await page.keyboard.press("Enter");
    await paste(page, "#editor .cm-content", [image("photo.jpeg", "image/jpeg"), image("second.png", "image/png")]);
    await expect.poll(() => text(page, "#status")).toBe("attached assets/photo.jpeg");
    expect(assets(workspace)).toEqual([pasted!, "photo.jpeg"].sort());

    // Three images dropped are linked one after the other, in their order; a text file among them is left out.
    await page.keyboard.press("Enter");
    expect(
      await drop(page, "#editor .cm-content", [
        image("one.png", "image/png"),
        { name: "notes.txt", type: "text/plain", bytes: [104, 105] },
        image("two.gif", "image/gif"),
        image("photo.jpeg", "image/jpeg"),
      ]),
    ).toBe(true);
    await expect.poll(() => text(page, "#status")).toBe("attached assets/photo-1.jpeg");
    expect((await editorText(page)).split("\n").slice(4)).toEqual([
      "![photo](assets/photo.jpeg)",
      "![one](assets/one.png)![two](assets/two.gif)![photo](assets/photo-1.jpeg)",
    ]);
    expect(assets(workspace)).toEqual(["one.png", pasted!, "photo-1.jpeg", "photo.jpeg", "two.gif"].sort());

    // The note saves with its links.
    await page.keyboard.press("Control+S");
    await expect.poll(() => text(page, "#status")).toBe("saved");
    expect(readFileSync(join(workspace, "note.md"), "utf8")).toContain("![one](assets/one.png)");

    // A text file alone drops as the editor drops text; no asset is stored.
    await drop(page, "#editor .cm-content", [{ name: "notes.txt", type: "text/plain", bytes: [104, 105] }]);
    expect(assets(workspace)).toHaveLength(5);

    // The split editor pastes as it always does: no image handling there.
    await runCommand(page, "Split editor: open note on the right");
    await page.locator(".sp-row", { hasText: "Other" }).click();
    await page.locator("#editor2 .cm-content").waitFor();
    await paste(page, "#editor2 .cm-content", [image("split.png", "image/png")]);
    expect(assets(workspace)).toHaveLength(5);
  });

  test("a protected note's images are refused: they would lie beside it unencrypted", async ({ page, bridge, workspace, ipc }) => {
    const password = "cobalt-heron-12";
    expect((await ipc.invoke("note_protect", { path: join(workspace, "secret.md"), password })).ok).toBe(true);
    await openFolder(page, bridge, workspace);
    await card(page, "Secret").click();
    await answerPassword(page, password);
    await expect.poll(() => text(page, "#status")).toBe("opened secret.md");
    await paste(page, "#editor .cm-content", [image("image.png", "image/png")]);
    expect(await text(page, "#status")).toBe("asset error: the note is password-protected, and its images would be stored unencrypted");
    expect(assets(workspace)).toEqual([]);
    expect(await editorText(page)).toBe("# Secret\n");
  });
});
