// The split pane on the page: its column beside the editor column, its head
// with the note's name, modified mark, Save and Close, and its editor.

import type { EditorView, ViewUpdate } from "@codemirror/view";
import { fileName, createSlot } from "../../lib";
import { createSplitEditor } from "../editor";
import { byId, el, keyText } from "../frame";
import { previewShown, togglePreview } from "../preview";
import { splitState } from "./model";
import { strings } from "./strings";

const view = createSlot<EditorView>("the split editor");

/** The split editor view. */
export const splitView = (): EditorView => view.get();

/** What the pane's buttons do. */
export interface PaneActions {
  save(): void;
  close(): void;
  /** Every transaction of the split editor. */
  update(update: ViewUpdate): void;
}

function button(id: string, label: string, title: string, run: () => void): HTMLButtonElement {
  const element = el("button", "split-btn", label);
  element.id = id;
  element.title = keyText(title);
  element.addEventListener("click", run);
  return element;
}

/** Builds the split column, closed, right after the editor column, with its editor. */
export function buildSplitPane(actions: PaneActions): void {
  const name = el("span", "split-name", strings.noNote);
  name.id = "splitName";
  const dot = el("span", "split-dot hidden", strings.modifiedMark);
  dot.id = "splitDot";
  const head = el(
    "div",
    "split-head",
    name,
    dot,
    el("span", "split-spacer"),
    button("splitSave", strings.save, strings.saveTitle, actions.save),
    button("splitClose", strings.close, strings.closeTitle, actions.close),
  );
  const host = el("div");
  host.id = "editor2";
  const column = el("div", "hidden", head, host);
  column.id = "splitCol";
  byId("editorCol").after(column);
  view.set(createSplitEditor(host, actions.update));
}

/** Shows the split's note name and its modified mark. */
export function updateSplitHead(): void {
  const { path, dirty } = splitState();
  byId("splitName").textContent = path === null ? strings.noNote : fileName(path);
  byId("splitDot").classList.toggle("hidden", !dirty);
}

/** Shows the pane (hiding the preview first, which takes the editors' place) or hides it. */
export function showSplitPane(show: boolean): void {
  if (show && previewShown()) {
    togglePreview(false);
  }
  const column = byId("splitCol");
  column.classList.toggle("hidden", !show);
  column.dataset.open = String(show);
}

/** Whether the pane is shown and holds the focus. */
export function splitPaneFocused(): boolean {
  const column = byId("splitCol");
  return column.dataset.open === "true" && column.contains(document.activeElement);
}
