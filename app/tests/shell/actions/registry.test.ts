import { afterEach, describe, expect, it, vi } from "vitest";
import { commandListOf } from "../../../src/shell/actions/plugin-commands";
import {
  commandIds,
  createActionRegistry,
  findAction,
  findCommand,
  paletteActions,
  removeCommands,
  runActionById,
  type Action,
} from "../../../src/shell/actions/registry";

afterEach(() => vi.restoreAllMocks());

const noop = () => undefined;

/** A registry like the page's: palette rows with and without ids, then key-only rows. */
function registry() {
  const rows: Action[] = [
    { id: "open-file", title: "Open File…", hint: "⌘⇧O", run: noop },
    { id: "note.save", title: "Save", hint: "⌘S", unnamed: true, run: noop },
    { id: "palette.files", run: noop },
  ];
  return createActionRegistry(rows);
}

describe("the action registry", () => {
  it("lists titled rows in the palette and knows only named ones as commands", () => {
    const actions = registry();
    expect(paletteActions(actions).map((action) => action.title)).toEqual(["Open File…", "Save"]);
    expect(commandIds(actions)).toEqual(["open-file"]);
    // The shell's own callers reach every row by id; the key map and plugins only commands.
    expect(findAction(actions, "note.save")?.title).toBe("Save");
    expect(findAction(actions, "palette.files")).toBeDefined();
    expect(findCommand(actions, "note.save")).toBeUndefined();
    expect(findCommand(actions, "palette.files")).toBeUndefined();
  });

  it("removes only named commands of the ids given", () => {
    const actions = registry();
    const list = commandListOf(actions);
    list.add({ t: "Tasks", h: "", run: noop, id: "tasks.open" });
    list.add({ t: "Nameless", h: "", run: noop, id: "" });
    list.add({ t: "Plain", h: "", run: noop });
    removeCommands(actions, new Set(["tasks.open", "", "note.save", "palette.files"]));
    expect(actions.rows.map((action) => action.title ?? action.id)).toEqual(["Open File…", "Save", "palette.files", "Nameless", "Plain"]);
  });

  it("hands the plugin host palette entries, with an id only where the palette has one", () => {
    const actions = registry();
    const list = commandListOf(actions);
    list.add({ t: "Plain", h: "", run: noop });
    expect(list.find("open-file")).toMatchObject({ t: "Open File…", h: "⌘⇧O", id: "open-file" });
    expect(list.find("note.save")).toBeUndefined();
    expect(paletteActions(actions).at(-1)).toMatchObject({ title: "Plain", unnamed: true });
  });

  it("runs a row by id, keeping its failure from the caller", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const actions = createActionRegistry([
      { id: "throws", run: () => { throw new Error("boom"); } },
      { id: "rejects", run: () => Promise.reject(new Error("later")) },
    ]);
    expect(runActionById(actions, "throws")).toBe(true);
    expect(runActionById(actions, "rejects")).toBe(true);
    expect(runActionById(actions, "missing")).toBe(false);
    await Promise.resolve();
    expect(error.mock.calls.map((call) => call.slice(0, 2))).toEqual([
      ["command failed:", "throws"],
      ["command failed:", "rejects"],
    ]);
  });
});
