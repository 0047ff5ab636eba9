// The studio's shared state: the plugin API it was given, the current music
// settings and the operation that saves them. Every tool of the studio
// reaches the application through `musicApi` and does nothing while it is empty.

import type { PluginApi } from "../../plugins/host";
import { defaultMusicSettings, type MusicSettings } from "./model";

/** The studio's one shared context. */
export interface StudioContext {
  /** The API the studio registered with; undefined before. */
  musicApi: PluginApi | undefined;
  /** The current workspace's settings, replaced by every completed load and edited in place by the settings tools. */
  musicSettings: MusicSettings;
  /** Saves settings into the open workspace; never reports an error. */
  saveMusicSettings: (api: PluginApi, settings: MusicSettings) => Promise<void>;
}

/** The studio's context; `saveMusicSettings` is set by the settings module when it loads. */
export const studioContext: StudioContext = {
  musicApi: undefined,
  musicSettings: defaultMusicSettings(),
  saveMusicSettings: () => Promise.resolve(),
};
