// Key combinations and the key map: which combination runs which key action
// or palette command. No DOM here; the global key handler lives in keymap.ts.

/** One of the shell's named key actions, without its behaviour. */
export interface KeyActionSpec {
  /** The id a workspace's keymap.json rebinds it by. */
  id: string;
  /** The label shown in the Preferences and Help dialogs. */
  label: string;
  /** The default combination. */
  def: string;
}

/** The nine key actions, in the order the dialogs list them. */
export const keyActionSpecs: readonly KeyActionSpec[] = [
  { id: "palette.commands", label: "Command palette", def: "Mod-Shift-p" },
  { id: "palette.files", label: "Quick-open file", def: "Mod-p" },
  { id: "note.new", label: "New note", def: "Mod-n" },
  { id: "file.open", label: "Open file", def: "Mod-Shift-o" },
  { id: "folder.open", label: "Open folder", def: "Mod-o" },
  { id: "file.save", label: "Save", def: "Mod-s" },
  { id: "ai.open", label: "Open AI chat", def: "Mod-Shift-a" },
  { id: "sidebar.toggle", label: "Toggle sidebar", def: "Mod-/" },
  { id: "prefs.open", label: "Editor preferences", def: "Mod-," },
];

/** The parts of a keyboard event that make its combination. */
export interface KeyEventLike {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/**
 * The combination string of a key press: "Mod" (Command or Control), "Alt",
 * "Shift" in this order, then the key (lower-cased when it is one character),
 * joined by "-".
 */
export function comboOf(event: KeyEventLike): string {
  const parts: string[] = [];
  if (event.metaKey || event.ctrlKey) {
    parts.push("Mod");
  }
  if (event.altKey) {
    parts.push("Alt");
  }
  if (event.shiftKey) {
    parts.push("Shift");
  }
  parts.push([...event.key].length === 1 ? event.key.toLowerCase() : event.key);
  return parts.join("-");
}

/** Whether a user-agent text names a Mac, in any letter case. */
export function isMacUserAgent(userAgent: string): boolean {
  return userAgent.toLowerCase().includes("mac");
}

/** A combination as users read it: "⌘⇧P" on a Mac, "Ctrl+⇧P" elsewhere. */
export function formatKeyCombo(combo: string, mac: boolean): string {
  return combo
    .split("-")
    .map((part) => {
      switch (part) {
        case "Mod":
          return mac ? "⌘" : "Ctrl+";
        case "Shift":
          return "⇧";
        case "Alt":
          return mac ? "⌥" : "Alt+";
        default:
          return [...part].length === 1 ? part.toUpperCase() : part;
      }
    })
    .join("");
}

/**
 * A text that names keys with the Mac's signs (a hint "⌘⇧O", a tooltip
 * "Save (⌘/Ctrl+S)"), as users of this system read it: on a Mac "⌘/Ctrl+"
 * becomes "⌘"; elsewhere "⌘/Ctrl+" and "⌘" become "Ctrl+" and "⌥" becomes
 * "Alt+", the way `formatKeyCombo` writes them.
 */
export function keyHintText(text: string, mac: boolean): string {
  if (mac) {
    return text.replaceAll("⌘/Ctrl+", "⌘");
  }
  return text.replaceAll("⌘/Ctrl+", "Ctrl+").replaceAll("⌘", "Ctrl+").replaceAll("⌥", "Alt+");
}

/** Combination -> action id or palette command id, in insertion order. */
export type KeyBindings = Map<string, string>;

/** A workspace key map as loaded: id -> combination. Anything else in it is ignored. */
export type KeyMapFile = Readonly<Record<string, unknown>>;

function comboIn(map: KeyMapFile, id: string): string | undefined {
  if (!Object.hasOwn(map, id)) {
    return undefined;
  }
  const value = map[id];
  return typeof value === "string" && value !== "" ? value : undefined;
}

/**
 * Builds the bindings from a workspace key map. Every action takes its mapped
 * combination or its default (a later action wins a shared combination); then
 * each palette command with an id takes its mapped combination only when no
 * action or earlier command holds it. Unknown ids are ignored.
 */
export function buildKeyBindings(
  map: KeyMapFile,
  actions: readonly KeyActionSpec[],
  commandIds: readonly (string | undefined)[],
): KeyBindings {
  const bindings: KeyBindings = new Map();
  for (const action of actions) {
    bindings.set(comboIn(map, action.id) ?? action.def, action.id);
  }
  for (const id of commandIds) {
    if (!id) {
      continue;
    }
    const combo = comboIn(map, id);
    if (combo !== undefined && !bindings.has(combo)) {
      bindings.set(combo, id);
    }
  }
  return bindings;
}

/** The first combination bound to `id`, or `fallback` when none is. */
export function boundCombo(bindings: KeyBindings, id: string, fallback: string): string {
  for (const [combo, bound] of bindings) {
    if (bound === id) {
      return combo;
    }
  }
  return fallback;
}
