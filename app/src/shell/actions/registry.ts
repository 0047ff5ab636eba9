// The one registry of actions: every row an id and what it does. The palette
// lists the rows that have a title, in order; the toolbar, the menu events
// and the key actions run rows by id; the key map binds palette commands by
// id. Plugins add and remove their commands here through the plugin host.

import { runGuarded } from "../../lib";

/** One row of the registry. */
export interface Action {
  /** The id it is run by; "" for a plugin command without one. */
  id: string;
  run: () => unknown;
  /** Its title in the palette's command list; a row without one is not listed. */
  title?: string;
  /** The hint at the right of its palette row; "" or none for no hint. */
  hint?: string;
  /**
   * Listed in the palette without its id: the key map's command bindings and
   * the plugins' `runCommand` do not reach it; the shell's own callers do.
   */
  unnamed?: boolean;
}

/** The rows in order: the shell's own first, then the plugins' in load order. */
export interface ActionRegistry {
  readonly rows: Action[];
}

/** A registry holding the rows given. */
export function createActionRegistry(rows: readonly Action[] = []): ActionRegistry {
  return { rows: [...rows] };
}

/** Appends a row. */
export function addAction(registry: ActionRegistry, action: Action): void {
  registry.rows.push(action);
}

function isCommand(action: Action): boolean {
  return action.title !== undefined && action.unnamed !== true;
}

/** Removes the palette commands whose id is in the set; rows without an id stay. */
export function removeCommands(registry: ActionRegistry, ids: ReadonlySet<string>): void {
  for (let at = registry.rows.length - 1; at >= 0; at -= 1) {
    const row = registry.rows[at];
    if (row && row.id !== "" && isCommand(row) && ids.has(row.id)) {
      registry.rows.splice(at, 1);
    }
  }
}

/** The first row with the id, listed or not: what the shell's own callers run. */
export function findAction(registry: ActionRegistry, id: string): Action | undefined {
  return registry.rows.find((row) => row.id === id);
}

/** The first palette command with the id: what the key map and the plugins reach. */
export function findCommand(registry: ActionRegistry, id: string): Action | undefined {
  return registry.rows.find((row) => row.id === id && isCommand(row));
}

/** The rows the palette lists, in order. */
export function paletteActions(registry: ActionRegistry): Action[] {
  return registry.rows.filter((row) => row.title !== undefined);
}

/** The ids of the palette commands, in list order. */
export function commandIds(registry: ActionRegistry): string[] {
  return registry.rows.filter(isCommand).map((row) => row.id);
}

/** Runs a row; a failure goes to the console and no further. */
export function runAction(action: Action): void {
  runGuarded(action.run, "command failed:", action.id || action.title);
}

/** Runs the first row with the id; false when there is none. */
export function runActionById(registry: ActionRegistry, id: string): boolean {
  const action = findAction(registry, id);
  if (action) {
    runAction(action);
  }
  return action !== undefined;
}
