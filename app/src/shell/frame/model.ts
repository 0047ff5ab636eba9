// The rules of the page's frame that need no DOM: pane widths and their
// storage, scroll fractions, what the password prompt accepts.

/** A resizable pane: its storage key, default width and drag limits. */
export interface PaneSpec {
  /** Element id of the pane. */
  paneId: string;
  /** Element id of the splitter at its right edge. */
  splitterId: string;
  /** Local-storage key of its stored width. */
  storageKey: string;
  defaultWidth: number;
  min: number;
  max: number;
}

/** The two panes whose widths survive a restart. */
export const resizablePanes: readonly PaneSpec[] = [
  { paneId: "sidebar", splitterId: "split-sidebar", storageKey: "orlumi.sidebarW", defaultWidth: 264, min: 160, max: 420 },
  { paneId: "notelist", splitterId: "split-notelist", storageKey: "orlumi.notelistW", defaultWidth: 288, min: 200, max: 460 },
];

/** The local-storage keys of the stored pane widths. */
export const paneWidthKeys: readonly string[] = resizablePanes.map((pane) => pane.storageKey);

/** The width a drag gives: whole pixels, limited to the pane's range. */
export function dragWidth(pane: PaneSpec, distance: number): number {
  return Math.min(pane.max, Math.max(pane.min, Math.round(distance)));
}

/**
 * A stored width, read as an integer from its leading digits and limited to
 * the pane's drag range, as a drag would leave it (a width written by hand or
 * by another version must not crowd the editor out). Missing, no leading
 * digits, or 0: null (the pane keeps its default).
 */
export function storedWidth(pane: PaneSpec, text: string | null): number | null {
  const digits = /^\d+/.exec(text ?? "");
  if (!digits) {
    return null;
  }
  const width = Number.parseInt(digits[0], 10);
  return width > 0 ? dragWidth(pane, width) : null;
}

/** The width stored when a drag ends: the pane's explicit width, else its default. */
export function widthToStore(pane: PaneSpec, inlineWidth: string): string {
  const explicit = Number.parseInt(inlineWidth, 10);
  return String(Number.isNaN(explicit) ? pane.defaultWidth : explicit);
}

/** How far a pane is scrolled, 0..1; 0 when nothing scrolls. */
export function scrollFraction(scrollTop: number, scrollHeight: number, clientHeight: number): number {
  const range = scrollHeight - clientHeight;
  return range > 0 ? Math.min(1, Math.max(0, scrollTop / range)) : 0;
}

/** The fewest characters (UTF-16 units) of a password being set. */
export const MIN_NEW_PASSWORD_LENGTH = 8;

/** What is wrong with a password typed into the prompt. */
export type PasswordProblem = "empty" | "short" | "mismatch";

/**
 * Checks what the password prompt was given: never empty; a password being
 * set (`confirmation` not null) also of at least eight characters and typed
 * the same twice. A password asked for to open a note is the back end's to
 * judge. Null when it may go.
 */
export function passwordProblem(password: string, confirmation: string | null): PasswordProblem | null {
  if (password === "") {
    return "empty";
  }
  if (confirmation === null) {
    return null;
  }
  if (password.length < MIN_NEW_PASSWORD_LENGTH) {
    return "short";
  }
  return password === confirmation ? null : "mismatch";
}
