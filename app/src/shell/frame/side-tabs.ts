// The side rail's tabs and the sidebar's panes, the plugins' panels among them.

import { currentHost, type PanelSpec } from "../../plugins/host";
import { byId, el } from "./dom";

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
  currentHost().panelRenderers.get(id)?.();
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

/** Switches side tabs by clicks anywhere on a tab of the rail. */
export function wireSideTabs(): void {
  document.querySelector(".side-tabs")?.addEventListener("click", (event) => {
    const tab = (event.target as Element).closest<HTMLElement>(".side-tab");
    if (tab?.dataset.tab) {
      showSideTab(tab.dataset.tab);
    }
  });
}
