// The editor preferences as the page keeps them, and the rules that read them
// from a loaded settings record and apply their defaults. No DOM here.

import type { EditorPrefs } from "../../backend/records";
import { isRecord } from "../../lib";

export type { EditorPrefs };

/** The preferences of a workspace that stores none. */
export const defaultEditorPrefs: Readonly<EditorPrefs> = Object.freeze({
  lineNumbers: false,
  highlightWhitespace: false,
  rectangularSelection: false,
  theme: "",
  fontSize: 16,
  fontFamily: "",
  tabSize: 2,
  lineWrap: true,
  modalEditing: "",
});

/** The font choices of the Preferences dialog: CSS font list and label. */
export const editorFonts: readonly { value: string; label: string }[] = [
  { value: "", label: "System sans (default)" },
  { value: "Georgia, 'Times New Roman', serif", label: "Serif (Georgia)" },
  { value: "Charter, 'Iowan Old Style', Palatino, serif", label: "Book serif (Charter)" },
  { value: "'Helvetica Neue', Helvetica, Arial, sans-serif", label: "Helvetica Neue" },
  { value: "ui-monospace, SFMono-Regular, Menlo, Consolas, monospace", label: "Monospace" },
];

function stringOr(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function positiveOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.trunc(value) : fallback;
}

/**
 * Reads the editor record of a loaded config key by key: booleans by their
 * truth value, texts only when they are strings, sizes only when positive,
 * wrapping on unless exactly false. Anything missing takes its default.
 */
export function readEditorPrefs(editor: unknown): EditorPrefs {
  if (!isRecord(editor)) {
    return { ...defaultEditorPrefs };
  }
  return {
    lineNumbers: Boolean(editor.lineNumbers),
    highlightWhitespace: Boolean(editor.highlightWhitespace),
    rectangularSelection: Boolean(editor.rectangularSelection),
    theme: stringOr(editor.theme),
    fontSize: positiveOr(editor.fontSize, defaultEditorPrefs.fontSize),
    fontFamily: stringOr(editor.fontFamily),
    tabSize: positiveOr(editor.tabSize, defaultEditorPrefs.tabSize),
    lineWrap: editor.lineWrap !== false,
    modalEditing: stringOr(editor.modalEditing),
  };
}

/** The editor text size in force: fontSize, or 16 when it is 0. */
export function effectiveFontSize(prefs: EditorPrefs): number {
  return prefs.fontSize || defaultEditorPrefs.fontSize;
}

/** The tab size in force: tabSize, or 2 when it is 0. */
export function effectiveTabSize(prefs: EditorPrefs): number {
  return prefs.tabSize || defaultEditorPrefs.tabSize;
}

/** The modal key map a preference asks for; only the exact lower-case words count. */
export function modalKeymapOf(prefs: EditorPrefs): "vim" | "emacs" | null {
  return prefs.modalEditing === "vim" || prefs.modalEditing === "emacs" ? prefs.modalEditing : null;
}

/**
 * The value a number field of the Preferences dialog stands for: the text
 * read as a decimal whole number (`fallback` when it is none), limited to
 * min..max.
 */
export function numberFieldValue(text: string, fallback: number, min: number, max: number): number {
  const parsed = Number.parseInt(text, 10);
  const value = Number.isNaN(parsed) ? fallback : parsed;
  return Math.min(max, Math.max(min, value));
}
