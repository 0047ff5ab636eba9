// The core plugin tasks: a side panel of how far the workspace's task lists
// are done, from the listing's counts.

import { activatePanelTab, type Plugin, type PluginApi } from "../host";
import { countTasks, summarizeTasks, type TaskCounts } from "./model";
import { strings } from "./strings";
import { renderTasksPanel } from "./view";

export { countTasks, summarizeTasks, type TaskCounts, type TaskRow, type TasksSummary } from "./model";

const PANEL_ID = "tasks";

// Two ticked boxes beside three lines.
const ICON =
  '<svg viewBox="0 0 24 24"><rect x="3" y="3.5" width="6" height="6" rx="1.2"/><path d="M4.6 6.6l1.2 1.2 2-2.3"/>' +
  '<rect x="3" y="14.5" width="6" height="6" rx="1.2"/><path d="M4.6 17.6l1.2 1.2 2-2.3"/>' +
  '<path d="M12.5 6.5h8.5"/><path d="M12.5 12h8.5"/><path d="M12.5 17.5h8.5"/></svg>';

function register(api: PluginApi): void {
  // Counts of notes saved since the listing was read; a new listing has its own.
  const recounted = new Map<string, TaskCounts>();
  api.registerPanel({
    id: PANEL_ID,
    title: strings.panelTitle,
    icon: ICON,
    render: (list) => renderTasksPanel(list, summarizeTasks(api.getFiles(), recounted), (path) => api.openPath(path)),
  });
  api.registerCommand({
    id: "tasks.open",
    title: strings.showCommand,
    run: () => activatePanelTab(PANEL_ID),
  });
  api.onVaultLoad(() => {
    recounted.clear();
    api.refreshPanel(PANEL_ID);
  });
  api.onNoteSave((note) => {
    // The saved text counted by the listing's rule, rather than listing the
    // whole folder again on every save. Encrypted notes keep no counts.
    const entry = api.getFiles().find((file) => file.path === note.path);
    if (entry && !entry.encrypted) {
      recounted.set(note.path, countTasks(note.content));
      api.refreshPanel(PANEL_ID);
    }
  });
}

/** The Tasks plugin. */
export const tasksPlugin: Plugin = {
  id: "tasks",
  name: strings.name,
  description: strings.description,
  core: true,
  defaultEnabled: true,
  register,
};
