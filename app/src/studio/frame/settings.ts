// Loading and saving the music settings of the open workspace
// (.orlumi/carnatic/settings.json). A missing or broken file gives the
// defaults and a failed save is silent: settings are a convenience.

import { loadDocument, writeFile } from "../../backend";
import type { PluginApi } from "../../plugins/host";
import { studioIds } from "../plugin/ids";
import { studioContext } from "./context";
import { defaultMusicSettings, musicSettingsFromText, musicSettingsText, type MusicSettings } from "./model";

/** The studio's folder name under the workspace's .orlumi folder. */
export const studioStorage = studioIds.storage;
const settingsFile = "settings.json";

/** The open workspace's settings; the defaults without a folder or a readable file. */
export async function loadMusicSettings(api: PluginApi): Promise<MusicSettings> {
  const dir = api.storageDir(studioStorage);
  if (dir === null) {
    return defaultMusicSettings();
  }
  try {
    return musicSettingsFromText(await loadDocument({ path: `${dir}/${settingsFile}` }));
  } catch {
    return defaultMusicSettings();
  }
}

// Saves go one at a time and the last asked for is written last: a burst of
// changes (the cents slider) must not land on disk out of order.
let writing: Promise<void> = Promise.resolve();

/** Writes the settings into the open workspace; nothing without a folder, and a failure is ignored. */
export function saveMusicSettings(api: PluginApi, settings: MusicSettings): Promise<void> {
  const dir = api.storageDir(studioStorage);
  if (dir === null) {
    return Promise.resolve();
  }
  const path = `${dir}/${settingsFile}`;
  const contents = musicSettingsText(settings);
  writing = writing.then(() => writeFile({ path, contents }).then(
    () => undefined,
    () => undefined,
  ));
  return writing;
}

studioContext.saveMusicSettings = saveMusicSettings;

// Each reload takes a number; an answer whose number is no longer the latest
// belongs to a folder the user has left and is dropped, so a slow read of
// folder A can never become the settings of folder B.
let reloads = 0;
let latest: Promise<void> = Promise.resolve();

/** Loads the open workspace's settings into the studio context and redraws the studio's panel. */
export function reloadMusicSettings(api: PluginApi): Promise<void> {
  reloads += 1;
  const mine = reloads;
  latest = loadMusicSettings(api).then((settings) => {
    if (mine === reloads) {
      studioContext.musicSettings = settings;
      api.refreshPanel(studioIds.panel);
    }
  });
  return latest;
}

/**
 * Settles once the latest reload has: an editor of the settings waits for
 * it, so that it never edits (and saves over the stored file) the record
 * that the reload is about to replace.
 */
export function musicSettingsLoaded(): Promise<void> {
  const waiting = latest;
  return waiting.then(() => (waiting === latest ? undefined : musicSettingsLoaded()));
}
