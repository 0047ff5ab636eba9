import { describe, expect, it } from "vitest";
import { keyActionSpecs } from "../../src/shell/actions/keys";
import { commandIds, createActionRegistry, findAction, paletteActions } from "../../src/shell/actions/registry";
import { builtinActions, menuActions, toolbarActions } from "../../src/shell/builtin";

const actions = createActionRegistry(builtinActions());

describe("the shell's built-in actions", () => {
  it("give the palette's commands their ids and hints, the rest none", () => {
    expect(commandIds(actions)).toEqual([
      "new-note",
      "open-file",
      "open-folder",
      "note.protect",
      "note.unprotect",
      "split.open",
      "split.close",
      "prefs.open",
      "core-plugins.open",
      "about",
      "help",
    ]);
    expect(paletteActions(actions).filter((action) => action.hint).map((action) => [action.title, action.hint])).toEqual([
      ["New note", "⌘N"],
      ["Open File…", "⌘⇧O"],
      ["Open Folder…", "⌘O"],
      ["Save", "⌘S"],
      ["Toggle Sidebar", "⌘/"],
      ["Editor Preferences…", "⌘,"],
    ]);
  });

  it("have one row for every id that the key actions, the toolbar and the menu run", () => {
    const ids = new Set(actions.rows.map((action) => action.id));
    expect(ids.size).toBe(actions.rows.length);
    // ai.open and graph.open are the assistant's and the graph view's commands.
    const wanted = [
      ...keyActionSpecs.map((spec) => spec.id),
      ...toolbarActions.map(([, id]) => id),
      ...menuActions.map(([, id]) => id),
    ].filter((id) => id !== "ai.open" && id !== "graph.open");
    expect(wanted.filter((id) => !ids.has(id))).toEqual([]);
    expect(findAction(actions, "prefs.open")?.title).toBe("Editor Preferences…");
  });
});
