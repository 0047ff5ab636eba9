// The core plugin backlinks: a side panel of the notes whose text mentions
// the note in the main editor, found by the back end's full-text search.

import { searchVault } from "../../backend";
import { activatePanelTab, type Plugin, type PluginApi } from "../host";
import { mentionsOf, noteStem } from "./model";
import { strings } from "./strings";
import { showMentions, showNotice } from "./view";

export { hitLine, mentionsOf, noteStem } from "./model";

const PANEL_ID = "backlinks";

// Two chain links.
const ICON =
  '<svg viewBox="0 0 24 24"><path d="M10 13.5a4.5 4.5 0 0 0 6.4.4l3-3a4.5 4.5 0 0 0-6.4-6.4l-1.7 1.7"/>' +
  '<path d="M14 10.5a4.5 4.5 0 0 0-6.4-.4l-3 3a4.5 4.5 0 0 0 6.4 6.4l1.7-1.7"/></svg>';

function register(api: PluginApi): void {
  // Raised by every drawing: a search that ends after a newer drawing began
  // (the user moved to another note) draws nothing.
  let generation = 0;
  async function renderBacklinks(list: HTMLElement): Promise<void> {
    generation += 1;
    const mine = generation;
    if (!list.closest(".side-pane")?.classList.contains("active")) {
      // Hidden: the search, which holds up the back end's other commands on
      // a large folder, waits until the tab is shown, which draws it again.
      list.replaceChildren();
      return;
    }
    const path = api.getCurrentPath();
    const root = api.getVaultRoot();
    if (path === null || root === "") {
      showNotice(list, strings.openNote);
      return;
    }
    const stem = noteStem(path);
    showNotice(list, strings.searching);
    let hits: unknown;
    try {
      hits = await searchVault({ root, query: stem });
    } catch {
      hits = [];
    }
    if (mine === generation) {
      showMentions(list, stem, mentionsOf(hits, path), (target, line) => api.openPath(target, line));
    }
  }
  api.registerPanel({ id: PANEL_ID, title: strings.panelTitle, icon: ICON, render: (list) => void renderBacklinks(list) });
  api.registerCommand({ id: "backlinks.open", title: strings.showCommand, run: () => activatePanelTab(PANEL_ID) });
  api.onNoteOpen(() => api.refreshPanel(PANEL_ID));
  api.onVaultLoad(() => api.refreshPanel(PANEL_ID));
}

/** The Backlinks plugin. */
export const backlinksPlugin: Plugin = {
  id: "backlinks",
  name: strings.name,
  description: strings.description,
  core: true,
  defaultEnabled: true,
  onload: register,
};
