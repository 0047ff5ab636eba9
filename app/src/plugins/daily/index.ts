// The core plugin daily-notes: one command that opens today's note in the
// workspace's Daily folder, creating it the first time.

import { errorText, getOrCreateDailyNote } from "../../backend";
import type { Plugin, PluginApi } from "../host";
import { DAILY_FOLDER, dailyTemplate, localDate } from "./model";
import { strings } from "./strings";

export { dailyTemplate, localDate } from "./model";

/** Opens today's daily note, creating it from its template when it does not exist yet. */
async function openDailyNote(api: PluginApi): Promise<void> {
  const root = api.getVaultRoot();
  if (root === "") {
    api.setStatus(strings.noFolder);
    return;
  }
  const date = localDate(new Date());
  let rel: string;
  try {
    rel = await getOrCreateDailyNote({ root, date, folder: DAILY_FOLDER, template: dailyTemplate(date) });
  } catch (error) {
    api.setStatus(`${strings.error}: ${errorText(error)}`);
    return;
  }
  api.refreshFiles();
  api.openPath(`${root}/${rel}`);
  api.setStatus(strings.opened(date));
}

/** The Daily Notes plugin. */
export const dailyNotesPlugin: Plugin = {
  id: "daily-notes",
  name: strings.name,
  description: strings.description,
  core: true,
  defaultEnabled: true,
  onload(api) {
    api.registerCommand({ id: "daily-notes.today", title: strings.command, run: () => openDailyNote(api) });
  },
};
