// Running the studio's palette commands once the studio is loaded.

import type { PluginApi } from "../../plugins/host";
import { starters } from "../grid/model/starters";
import type { StudioCommand } from "../plugin/commands";
import { studioIds } from "../plugin/ids";
import { studioContext } from "./context";
import { musicSettingsLoaded, reloadMusicSettings, settingsOfOpenFolder } from "./settings";
import { openMusicSettings } from "./settings-dialog";
import { frameStatus } from "./strings";
import { studioTools } from "./tools";

/**
 * Opens the settings dialog on the current settings, once they are loaded
 * for the open folder; each change makes the edited record current and
 * redraws the panel.
 */
export async function openStudioSettings(api: PluginApi): Promise<void> {
  await musicSettingsLoaded();
  if (!settingsOfOpenFolder(api, studioContext.musicSettings)) {
    // A folder was opened and its settings are not read yet.
    await reloadMusicSettings(api);
  }
  openMusicSettings(api, studioContext.musicSettings, (settings) => {
    studioContext.musicSettings = settings;
    api.refreshPanel(studioIds.panel);
  });
}

/** Runs a studio command: its tool (a tool not in this build says so), its starter, or the settings. */
export function runStudioCommand(api: PluginApi, command: StudioCommand): void {
  if ("starter" in command) {
    api.insertAtCursor(starters[command.starter]);
  } else if ("settings" in command) {
    void openStudioSettings(api);
  } else {
    const tool = studioTools[command.tool];
    if (tool === undefined) {
      api.setStatus(frameStatus.notAvailable(command.title));
      return;
    }
    void tool();
  }
}
