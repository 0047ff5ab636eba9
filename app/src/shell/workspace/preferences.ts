// The Editor Preferences dialog: every change applies at once and is stored
// in the open workspace.

import { keyList } from "../actions";
import { defaultEditorPrefs, editorFonts, numberFieldValue, type EditorPrefs } from "../editor";
import { el, openModal } from "../frame";
import { setEditorPref, workspaceState } from "./model";
import { applyEditorPrefs, saveWorkspaceConfig } from "./settings";

type BooleanKey = "lineNumbers" | "highlightWhitespace" | "rectangularSelection" | "lineWrap";
type ChoiceKey = "modalEditing" | "theme" | "fontFamily";
type NumberKey = "fontSize" | "tabSize";

function change<K extends keyof EditorPrefs>(key: K, value: EditorPrefs[K]): void {
  setEditorPref(key, value);
  applyEditorPrefs();
  saveWorkspaceConfig();
}

function prefs(): Readonly<EditorPrefs> {
  return workspaceState().settings.editorPrefs;
}

function textBlock(name: string, hint: string): HTMLElement {
  return el("span", "pref-text", el("span", "pref-name", name), el("span", "pref-hint", hint));
}

function checkboxRow(key: BooleanKey, name: string, hint: string): HTMLElement {
  const box = el("input");
  box.type = "checkbox";
  box.dataset.pref = key;
  box.checked = prefs()[key];
  box.addEventListener("change", () => change(key, box.checked));
  return el("label", "pref-row", box, textBlock(name, hint));
}

function choiceRow(key: ChoiceKey, name: string, hint: string, choices: readonly { value: string; label: string }[]): HTMLElement {
  const select = el("select", "pref-sel");
  select.dataset.pref = key;
  for (const choice of choices) {
    const option = el("option", "", choice.label);
    option.value = choice.value;
    option.selected = choice.value === String(prefs()[key]);
    select.append(option);
  }
  select.addEventListener("change", () => change(key, select.value));
  return el("div", "pref-row pref-ctl", textBlock(name, hint), select);
}

function numberRow(key: NumberKey, name: string, hint: string, min: number, max: number): HTMLElement {
  const field = el("input", "pref-num");
  field.type = "number";
  field.dataset.pref = key;
  field.min = String(min);
  field.max = String(max);
  field.value = String(prefs()[key]);
  field.addEventListener("change", () => {
    const value = numberFieldValue(field.value, defaultEditorPrefs[key], min, max);
    field.value = String(value);
    change(key, value);
  });
  return el("div", "pref-row pref-ctl", textBlock(name, hint), field);
}

/** Opens the Editor Preferences dialog. */
export function openEditorPreferences(): void {
  if (prefs().theme === "") {
    // Shows the look in force; stored only with the next change.
    setEditorPref("theme", document.documentElement.getAttribute("data-theme") === "dark" ? "dark" : "light");
  }
  const body = el(
    "div",
    "prefs-body",
    el("div", "pref-head", "Editor"),
    checkboxRow("lineNumbers", "Line numbers", "Show a line-number gutter."),
    checkboxRow("highlightWhitespace", "Show invisible characters", "Reveal spaces, tabs and line breaks."),
    checkboxRow("rectangularSelection", "Rectangular selection", "Alt-drag for block selection and multiple cursors."),
    choiceRow("modalEditing", "Modal editing", "Vim or Emacs keybindings (restart not needed).", [
      { value: "", label: "Off (default)" },
      { value: "vim", label: "Vim" },
      { value: "emacs", label: "Emacs" },
    ]),
    el("div", "pref-head", "Appearance"),
    choiceRow("theme", "Theme", "Colour scheme.", [
      { value: "light", label: "Light" },
      { value: "dark", label: "Dark" },
    ]),
    choiceRow("fontFamily", "Font family", "Editor typeface (system fonts).", editorFonts),
    numberRow("fontSize", "Font size", "Editor text size in pixels.", 10, 32),
    el("div", "pref-head", "Behaviour"),
    numberRow("tabSize", "Tab size", "Spaces per indentation level.", 1, 8),
    checkboxRow("lineWrap", "Wrap long lines", "Soft-wrap text at the editor edge."),
    el("div", "pref-head", "Key bindings"),
    keyList(),
    el(
      "p",
      "modal-note",
      "Rebind keys in your vault's ",
      el("code", "", ".orlumi/keymap.json"),
      " (action-id → combo); theming beyond this panel lives in ",
      el("code", "", ".orlumi/custom.css"),
      ". Both load when you re-open the folder.",
    ),
  );
  openModal("Editor Preferences", body);
}
