// New notes, with the back end, the opening of notes and the status line
// stood in for: where the note is suggested, what is written, and what the
// status line says.

import { beforeEach, describe, expect, it, vi } from "vitest";

const page = vi.hoisted(() => ({
  status: [] as string[],
  opened: [] as string[],
  refreshed: 0,
  focused: 0,
  root: "/notes",
  openOutcome: true,
}));
const backend = vi.hoisted(() => ({ saveDialog: vi.fn(), writeFile: vi.fn() }));

vi.mock("../../../src/backend", () => backend);
vi.mock("../../../src/shell/documents/folder", () => ({ refreshListing: async () => void (page.refreshed += 1) }));
vi.mock("../../../src/shell/documents/notes", () => ({
  openNote: async (path: string) => {
    page.opened.push(path);
    return page.openOutcome;
  },
}));
vi.mock("../../../src/shell/editor", () => ({ mainEditor: () => ({ focus: () => void (page.focused += 1) }) }));
vi.mock("../../../src/shell/frame", () => ({
  setStatus: (text: string) => page.status.push(text),
  failureText: (operation: string, error: unknown) => `${operation}: ${String(error)}`,
}));
vi.mock("../../../src/shell/workspace", () => ({ workspaceState: () => ({ vaultRoot: page.root }) }));

const { createNote, createNoteFromTemplate } = await import("../../../src/shell/documents/new-note");

beforeEach(() => {
  Object.assign(page, { status: [], opened: [], refreshed: 0, focused: 0, root: "/notes", openOutcome: true });
  backend.saveDialog.mockReset();
  backend.writeFile.mockReset().mockResolvedValue(null);
});

const suggested = () => (backend.saveDialog.mock.calls[0]![0] as { defaultPath: string }).defaultPath;

describe("a note from a template", () => {
  const template = { id: "kriti.vatapi", body: "# Vatapi Ganapatim\n" };

  it("is written with the template's text where the dialog says, listed and opened, the focus left alone", async () => {
    backend.saveDialog.mockResolvedValue("/notes/songs/vatapi.md");
    await createNoteFromTemplate(template);
    expect(suggested()).toMatch(/^\/notes\/kriti\.vatapi-\d+\.md$/);
    expect(backend.saveDialog.mock.calls[0]![0]).toMatchObject({ filters: [{ name: "Markdown", extensions: ["md"] }] });
    expect(backend.writeFile).toHaveBeenCalledWith({ path: "/notes/songs/vatapi.md", contents: "# Vatapi Ganapatim\n" });
    expect(page).toMatchObject({ refreshed: 1, opened: ["/notes/songs/vatapi.md"], status: ["created vatapi.md"], focused: 0 });
  });

  it("says why it could not be written, and opens nothing", async () => {
    backend.saveDialog.mockResolvedValue("/notes/ro/x.md");
    backend.writeFile.mockRejectedValue("Permission denied");
    await createNoteFromTemplate(template);
    expect(page).toMatchObject({ status: ["template error: Permission denied"], opened: [] });
  });

  it("changes nothing when the dialog is cancelled", async () => {
    backend.saveDialog.mockResolvedValue(null);
    await createNoteFromTemplate(template);
    expect(backend.writeFile).not.toHaveBeenCalled();
    expect(page).toMatchObject({ status: [], opened: [], refreshed: 0 });
  });
});

describe("an empty note", () => {
  it("is written empty, opened and given the focus", async () => {
    backend.saveDialog.mockResolvedValue("/notes/idea.md");
    await createNote();
    expect(suggested()).toMatch(/^\/notes\/untitled-\d+\.md$/);
    expect(backend.writeFile).toHaveBeenCalledWith({ path: "/notes/idea.md", contents: "" });
    expect(page).toMatchObject({ status: ["created idea.md"], focused: 1 });
  });

  it("is not listed without an open folder, and says nothing more when its opening was stopped", async () => {
    page.root = "";
    page.openOutcome = false;
    backend.saveDialog.mockResolvedValue("/elsewhere/idea.md");
    await createNote();
    expect(suggested()).toMatch(/^untitled-\d+\.md$/);
    expect(page).toMatchObject({ refreshed: 0, opened: ["/elsewhere/idea.md"], status: [], focused: 0 });
  });

  it("reports a failure as a new note's", async () => {
    backend.saveDialog.mockRejectedValue("dialog failed");
    await createNote();
    expect(page.status).toEqual(["new note error: dialog failed"]);
  });
});
