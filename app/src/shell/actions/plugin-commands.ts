// The registry as the plugin host's command list: plugin commands become
// palette rows and keep their ids.

import type { CommandList, PaletteEntry } from "../../plugins/host";
import { addAction, findCommand, removeCommands, type Action, type ActionRegistry } from "./registry";

function entryOf(action: Action): PaletteEntry {
  const entry: PaletteEntry = { t: action.title ?? "", h: action.hint ?? "", run: action.run };
  if (action.unnamed !== true) {
    entry.id = action.id;
  }
  return entry;
}

/** The command list the plugin host adds to and removes from. */
export function commandListOf(registry: ActionRegistry): CommandList {
  return {
    add: (entry) => addAction(registry, { id: entry.id ?? "", title: entry.t, hint: entry.h, run: entry.run, unnamed: entry.id === undefined }),
    remove: (ids) => removeCommands(registry, ids),
    find: (id) => {
      const action = findCommand(registry, id);
      return action && entryOf(action);
    },
  };
}
