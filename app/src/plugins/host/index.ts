// The plugin host's export surface.

export type * from "./types";
export type { PluginHost, ShellAccess } from "./host";
export {
  createPluginHost,
  findCommand,
  loadPlugin,
  makePluginApi,
  pluginsEnabledAtStart,
  runCommandById,
  runEntry,
  startPlugins,
  templateCommandId,
  unloadPlugin,
} from "./host";
export { currentHost, installHost } from "./store";
export {
  runBeforeSaveHooks,
  runNoteOpenHooks,
  runNoteSaveHooks,
  runPreviewTransforms,
  runSearchProviders,
  runVaultLoadHooks,
} from "./hooks";
