// The page's layout: path bar, side tabs and panels, preview toggle, theme,
// focus mode and the resizable panes.

import type { PanelSpec } from "../plugins/host";
import { host, mainEditor } from "./context";
import { documents } from "./documents";
import { byId, el } from "./dom";
import { dragWidth, pathbarText, resizablePanes, scrollFraction, storedWidth, widthToStore, type PaneSpec } from "./layout-rules";
import { operations } from "./operations";
import { saveWorkspaceConfig, settings } from "./settings";

/** Shows a note path (or, with none, the open folder) in the path bar. */
export function updatePathbar(path: string | null = documents.currentPath): void {
  const text = pathbarText(path, documents.vaultRoot);
  const bar = byId("pathbarText");
  bar.textContent = text;
  bar.title = text;
}

function sideTabs(): HTMLElement[] {
  return [...document.querySelectorAll<HTMLElement>(".side-tabs .side-tab")];
}

/** Activates a side tab and its pane, then draws the pane when it has a renderer. */
export function showSideTab(id: string): void {
  for (const tab of sideTabs()) {
    tab.classList.toggle("active", tab.dataset.tab === id);
  }
  for (const pane of document.querySelectorAll<HTMLElement>("#sidebarBody .side-pane")) {
    pane.classList.toggle("active", pane.id === `pane-${id}`);
  }
  host().panelRenderers.get(id)?.();
}

/** Adds a plugin's side tab and pane; returns the function that draws it. */
export function addPanel(panel: PanelSpec): () => void {
  const tab = el("button", "side-tab");
  tab.dataset.tab = panel.id;
  tab.title = panel.title;
  // The icon is SVG markup from the plugin's own code, never from a note or a file.
  tab.innerHTML = panel.icon;
  document.querySelector(".side-tabs")?.append(tab);
  const list = el("div", "side-list");
  const pane = el("div", "side-pane", list);
  pane.id = `pane-${panel.id}`;
  byId("sidebarBody").append(pane);
  return () => {
    void Promise.resolve()
      .then(() => panel.render(list))
      .catch((error: unknown) => console.error("panel render failed:", panel.id, error));
  };
}

/** Removes a plugin's side tab and pane. */
export function removePanel(id: string): void {
  for (const tab of sideTabs()) {
    if (tab.dataset.tab === id) {
      tab.remove();
    }
  }
  document.getElementById(`pane-${id}`)?.remove();
}

/** Activates the first side tab when none is active any more. */
export function ensureActiveSideTab(): void {
  const tabs = sideTabs();
  if (!tabs.some((tab) => tab.classList.contains("active")) && tabs[0]?.dataset.tab) {
    showSideTab(tabs[0].dataset.tab);
  }
}

/** Toggles a class on an element found by id. */
export function toggleClass(id: string, className: string): void {
  byId(id).classList.toggle(className);
}

/** Whether the preview is shown. */
export function previewShown(): boolean {
  return !byId("preview").classList.contains("hidden");
}

/**
 * Shows or hides the preview in place of the editor column, carrying the
 * reading position across as a fraction of the scrollable height.
 */
export function togglePreview(show: boolean): void {
  const preview = byId("preview");
  const scroller = mainEditor().scrollDOM;
  const leaving = show ? scroller : preview;
  const fraction = scrollFraction(leaving.scrollTop, leaving.scrollHeight, leaving.clientHeight);
  preview.classList.toggle("hidden", !show);
  byId("editorCol").classList.toggle("hidden", show);
  const split = document.getElementById("splitCol");
  if (split && split.dataset.open === "true") {
    split.classList.toggle("hidden", show);
  }
  byId("fmtbar").classList.toggle("hidden", show);
  byId("split-editor").classList.add("hidden");
  byId("previewBtn").classList.toggle("on", show);
  if (show) {
    void operations.renderPreview().then(() => {
      preview.scrollTop = fraction * Math.max(0, preview.scrollHeight - preview.clientHeight);
    });
  } else {
    requestAnimationFrame(() => {
      scroller.scrollTop = fraction * Math.max(0, scroller.scrollHeight - scroller.clientHeight);
      mainEditor().focus();
    });
  }
}

/** Switches between the light and the dark theme and stores the choice in the workspace. */
export function toggleTheme(): void {
  const root = document.documentElement;
  const dark = root.getAttribute("data-theme") === "dark";
  root.setAttribute("data-theme", dark ? "" : "dark");
  settings.editorPrefs.theme = dark ? "light" : "dark";
  saveWorkspaceConfig();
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

function wireSplitter(pane: PaneSpec): void {
  const splitter = byId(pane.splitterId);
  const target = byId(pane.paneId);
  splitter.addEventListener("mousedown", (down) => {
    down.preventDefault();
    splitter.classList.add("dragging");
    document.body.classList.add("resizing");
    // The sidebar is measured from the working row's left edge, the note list from its own.
    const origin = pane.paneId === "sidebar" ? byId("body") : target;
    const left = origin.getBoundingClientRect().left;
    const move = (event: MouseEvent): void => {
      target.style.width = `${dragWidth(pane, event.clientX - left)}px`;
    };
    const up = (): void => {
      splitter.classList.remove("dragging");
      document.body.classList.remove("resizing");
      document.removeEventListener("mousemove", move);
      document.removeEventListener("mouseup", up);
      try {
        localStorage.setItem(pane.storageKey, widthToStore(pane, target.style.width));
      } catch (error) {
        console.error("pane width not stored:", error);
      }
    };
    document.addEventListener("mousemove", move);
    document.addEventListener("mouseup", up);
  });
}

/** Makes the sidebar and note list resizable by their splitters. */
export function wireSplitters(): void {
  for (const pane of resizablePanes) {
    wireSplitter(pane);
  }
}

/** Restores the widths stored by the last drags. */
export function restorePaneWidths(): void {
  for (const pane of resizablePanes) {
    let text: string | null = null;
    try {
      text = localStorage.getItem(pane.storageKey);
    } catch {
      text = null;
    }
    const width = storedWidth(text);
    if (width !== null) {
      byId(pane.paneId).style.width = `${width}px`;
    }
  }
}
