// The core plugins' switches per workspace and the Core Plugins dialog.

export { openCorePluginsDialog } from "./dialog";
export { applyCorePluginState, corePluginState, setCorePluginEnabled } from "./store";
