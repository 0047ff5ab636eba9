// Attaching images, with the back end, the documents, the editor and the
// status line stood in for: which command is asked, what is linked where,
// and what the status line says.

import { beforeEach, describe, expect, it, vi } from "vitest";

const page = vi.hoisted(() => ({
  status: [] as string[],
  inserted: [] as string[],
  currentPath: "/w/note.md" as string | null,
  unlocked: new Map<string, string>(),
}));
const backend = vi.hoisted(() => ({ importAsset: vi.fn(), openDialog: vi.fn(), saveAsset: vi.fn() }));

vi.mock("../../../src/backend", () => backend);
vi.mock("../../../src/shell/documents", () => ({
  documentState: () => ({ currentPath: page.currentPath, unlockedNotes: page.unlocked }),
}));
vi.mock("../../../src/shell/editor", () => ({
  mainEditor: () => ({ state: {}, dispatch: (spec: { text: string }) => page.inserted.push(spec.text) }),
  insertAtCursorSpec: (_state: unknown, text: string) => ({ text }),
}));
vi.mock("../../../src/shell/frame", () => ({
  setStatus: (text: string) => page.status.push(text),
  failureText: (operation: string, error: unknown) => `${operation}: ${String(error)}`,
}));

const { attachImageBytes, insertImageFile } = await import("../../../src/shell/images/attach");

beforeEach(() => {
  page.status = [];
  page.inserted = [];
  page.currentPath = "/w/note.md";
  page.unlocked = new Map();
  for (const command of Object.values(backend)) {
    command.mockReset();
  }
});

describe("insertImageFile", () => {
  it("imports the chosen file beside the note and links it by its name", async () => {
    backend.openDialog.mockResolvedValue("/pics/Holiday shot.jpeg");
    backend.importAsset.mockResolvedValue("assets/Holiday-shot.jpeg");
    await insertImageFile();
    expect(backend.openDialog).toHaveBeenCalledWith({
      filters: [{ name: "Images", extensions: ["png", "jpg", "jpeg", "gif", "webp", "svg", "bmp", "avif"] }],
    });
    expect(backend.importAsset).toHaveBeenCalledWith({ notePath: "/w/note.md", srcPath: "/pics/Holiday shot.jpeg" });
    expect(page.inserted).toEqual(["![Holiday shot](assets/Holiday-shot.jpeg)"]);
    expect(page.status).toEqual(["attached assets/Holiday-shot.jpeg"]);
  });

  it.each([
    ["cancelled", null],
    ["several files", ["/a.png", "/b.png"]],
  ])("does nothing when the dialog is %s", async (_case, answer) => {
    backend.openDialog.mockResolvedValue(answer);
    await insertImageFile();
    expect(backend.importAsset).not.toHaveBeenCalled();
    expect([page.status, page.inserted]).toEqual([[], []]);
  });

  it("says why it fails, and links nothing", async () => {
    backend.openDialog.mockResolvedValue("/pics/gone.png");
    backend.importAsset.mockRejectedValue("No such file or directory");
    await insertImageFile();
    expect(page.status).toEqual(["image error: No such file or directory"]);
    expect(page.inserted).toEqual([]);
  });

  it("needs a note, and refuses a protected one before asking for a file", async () => {
    page.currentPath = null;
    await insertImageFile();
    page.currentPath = "/w/secret.md";
    page.unlocked.set("/w/secret.md", "# Secret");
    await insertImageFile();
    expect(backend.openDialog).not.toHaveBeenCalled();
    expect(page.status).toEqual([
      "open a note first to attach images",
      "image error: the note is password-protected, and its images would be stored unencrypted",
    ]);
  });

  it("links nothing into a note opened while the file was imported", async () => {
    backend.openDialog.mockResolvedValue("/pics/a.png");
    backend.importAsset.mockImplementation(async () => {
      page.currentPath = "/w/other.md";
      return "assets/a.png";
    });
    await insertImageFile();
    expect(page.inserted).toEqual([]);
    expect(page.status).toEqual(["attached assets/a.png"]);
  });
});

describe("attachImageBytes", () => {
  it("hands the bytes to the back end as they are (the request writes their numbers) and links the answer", async () => {
    backend.saveAsset.mockResolvedValue("assets/pasted-5.png");
    await attachImageBytes("pasted-5.png", new Uint8Array([137, 80, 0, 255]));
    expect(backend.saveAsset).toHaveBeenCalledWith({ notePath: "/w/note.md", name: "pasted-5.png", bytes: new Uint8Array([137, 80, 0, 255]) });
    expect(page.inserted).toEqual(["![pasted-5](assets/pasted-5.png)"]);
  });

  it("says why the back end refused", async () => {
    page.currentPath = "vault:diary/day.md";
    backend.saveAsset.mockRejectedValue("vault is locked");
    await attachImageBytes("a.png", new Uint8Array([1]));
    expect(page.status).toEqual(["asset error: vault is locked"]);
  });
});
