// Loading and saving the music settings of the open workspace
// (.orlumi/carnatic/settings.json). A missing or broken file gives the
// defaults and a failed save is silent: settings are a convenience. A file
// that is there but cannot be read is reported, and is kept beside it (or
// left alone) before the first save over it.

import { writeFile } from "../../backend";
import type { PluginApi } from "../../plugins/host";
import { objectSettingsProblem, readSettingsFile, writeSettingsFile } from "../../shell/settings-files";
import { studioIds } from "../plugin/ids";
import { studioContext } from "./context";
import { defaultMusicSettings, musicSettingsFromText, musicSettingsText, type MusicSettings } from "./model";

/** The studio's folder name under the workspace's .orlumi folder. */
export const studioStorage = studioIds.storage;
const settingsFile = "settings.json";

// The studio folder each loaded record was read for (null: no folder was
// open). A record belongs to that folder: it is never written into another.
// The shell names the new folder before its vault-load hooks run, so for a
// moment the current record is the previous folder's while `storageDir`
// already answers the new one.
const loadedFor = new WeakMap<MusicSettings, string | null>();

/** True unless `settings` was loaded for a folder other than the one open now. */
export function settingsOfOpenFolder(api: PluginApi, settings: MusicSettings): boolean {
  const folder = loadedFor.get(settings);
  return folder === undefined || folder === api.storageDir(studioStorage);
}

/** The open workspace's settings; the defaults without a folder or a readable file. */
export async function loadMusicSettings(api: PluginApi): Promise<MusicSettings> {
  const dir = api.storageDir(studioStorage);
  let settings = defaultMusicSettings();
  if (dir !== null) {
    // No file yet, or one that cannot be read: the defaults.
    const text = await readSettingsFile(`${dir}/${settingsFile}`, objectSettingsProblem);
    if (text !== null) {
      settings = musicSettingsFromText(text);
    }
  }
  loadedFor.set(settings, dir);
  return settings;
}

// Saves go one at a time and the last asked for is written last: a burst of
// changes (the cents slider) must not land on disk out of order.
let writing: Promise<void> = Promise.resolve();

/**
 * Writes the settings into the open workspace; nothing without a folder or
 * when the record was loaded for another folder, and a failure is ignored.
 */
export function saveMusicSettings(api: PluginApi, settings: MusicSettings): Promise<void> {
  const dir = api.storageDir(studioStorage);
  if (dir === null || !settingsOfOpenFolder(api, settings)) {
    return Promise.resolve();
  }
  const path = `${dir}/${settingsFile}`;
  const contents = musicSettingsText(settings);
  writing = writing.then(() =>
    writeSettingsFile(path, () => writeFile({ path, contents })).then(
      () => undefined,
      () => undefined,
    ),
  );
  return writing;
}

studioContext.saveMusicSettings = saveMusicSettings;
// The defaults the studio starts with belong to no folder.
loadedFor.set(studioContext.musicSettings, null);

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

/** The open folder's settings record, once its latest reload settled (read again when it belongs to another folder). */
export async function settingsOfFolder(api: PluginApi): Promise<MusicSettings> {
  await musicSettingsLoaded();
  if (!settingsOfOpenFolder(api, studioContext.musicSettings)) {
    await reloadMusicSettings(api);
  }
  return studioContext.musicSettings;
}
