// The page's frame around the editor: the editor column, class toggles of
// the panes, focus mode and the build label.

import { mainEditor } from "../editor";
import { byId, el } from "./dom";
import { strings } from "./strings";

/** Wraps #editor in the editor column with its tab bar. */
export function buildEditorColumn(): void {
  const editor = byId("editor");
  const column = el("div");
  column.id = "editorCol";
  const tabbar = el("div");
  tabbar.id = "tabbar";
  editor.replaceWith(column);
  column.append(tabbar, editor);
}

/** Toggles a class on an element found by id. */
export function toggleClass(id: string, className: string): void {
  byId(id).classList.toggle(className);
}

/** Whether the page is in focus mode. */
export function inFocusMode(): boolean {
  return document.body.classList.contains("focus");
}

/** Enters or leaves focus mode; entering focuses the editor. */
export function toggleFocusMode(): void {
  if (document.body.classList.toggle("focus")) {
    mainEditor().focus();
  }
}

/** Appends the build label at the end of the toolbar. */
export function appendBuildLabel(): void {
  const label = el("span", "build-label", strings.buildLabel);
  label.title = strings.buildTitle;
  document.querySelector("header")?.append(label);
}
