// The music studio: notation, playback, exports, analysis and the practice
// tools. Built as its own chunk and loaded on first use (see plugins/studio);
// it adds nothing to the page yet.

import type { PluginApi } from "../plugins/host";

/** Registers the studio with the plugin API; there is nothing to register yet. */
export function registerStudio(_api: PluginApi): void {}
