// The tab bar above the main editor: one tab per open note, its modified
// mark, closing, and Ctrl+1…9 to switch.

import { byId, el, keyText } from "../frame";
import { workspaceState } from "../workspace";
import { documentState, tabClosed, tabTitle, tabTooltip, VAULT_PREFIX } from "./model";
import { closeCurrentNote, openNote } from "./notes";
import { strings } from "./strings";
import { lockIfUnused } from "./protected";
import { confirmLeave } from "./unsaved";

function tabElement(path: string, index: number): HTMLElement {
  const { currentPath, dirtyPaths } = documentState();
  const title = tabTitle(path, workspaceState().fileListing);
  const label = el("span", "tab-t", path.startsWith(VAULT_PREFIX) ? `${strings.vaultTabMark}${title}` : title);
  const close = el("span", "tab-x", strings.closeBox);
  const tab = el("div", path === currentPath ? "tab active" : "tab", label);
  if (dirtyPaths.has(path)) {
    tab.append(el("span", "tab-dot", strings.modifiedMark));
  }
  tab.append(close);
  tab.title = keyText(tabTooltip(title, index));
  tab.dataset.path = path;
  close.addEventListener("click", (event) => {
    event.stopPropagation();
    void closeTab(path);
  });
  tab.addEventListener("click", () => {
    if (path !== documentState().currentPath) {
      void openNote(path);
    }
  });
  // A middle-button click (press and release on the tab) closes it, without
  // the page's own middle-click action (scrolling).
  let middlePressed = false;
  tab.addEventListener("mousedown", (event) => {
    middlePressed = event.button === 1;
    if (middlePressed) {
      event.preventDefault();
    }
  });
  tab.addEventListener("mouseup", (event) => {
    if (event.button === 1 && middlePressed) {
      event.preventDefault();
      middlePressed = false;
      void closeTab(path);
    }
  });
  return tab;
}

/** Rebuilds the tab bar; it is shown while a note is open in a tab. */
export function renderTabs(): void {
  const bar = byId("tabbar");
  const { noteTabs } = documentState();
  bar.replaceChildren(...noteTabs.map(tabElement));
  bar.classList.toggle("shown", noteTabs.length > 0);
}

/**
 * Closes a note's tab. Closing the shown note asks first when it has unsaved
 * changes, then opens the tab that takes its place, or empties the editor
 * when none is left.
 */
export async function closeTab(path: string): Promise<void> {
  const { noteTabs, currentPath } = documentState();
  if (!noteTabs.includes(path) || (path === currentPath && !(await confirmLeave()))) {
    return;
  }
  const closed = tabClosed(path);
  if (!closed) {
    return;
  }
  if (!closed.wasCurrent) {
    renderTabs();
  } else if (closed.next !== null) {
    await openNote(closed.next);
  } else {
    closeCurrentNote();
  }
  lockIfUnused(path);
}

/** Ctrl (or Cmd) with 1…9, without Shift or Alt, opens the tab of that number when there is one. */
export function wireTabKeys(): void {
  window.addEventListener("keydown", (event) => {
    if (!(event.ctrlKey || event.metaKey) || event.shiftKey || event.altKey || !/^[1-9]$/.test(event.key)) {
      return;
    }
    const path = documentState().noteTabs[Number(event.key) - 1];
    if (path === undefined) {
      return;
    }
    event.preventDefault();
    if (path !== documentState().currentPath) {
      void openNote(path);
    }
  });
}
