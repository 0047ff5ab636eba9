// The open workspace: its folder, listing and settings, the settings files,
// the Editor Preferences dialog and the theme.

export * from "./model";
export { openEditorPreferences } from "./preferences";
export { applyEditorPrefs, readCustomCss, readKeymapFile, readWorkspaceSettings, saveWorkspaceConfig, setCustomCss } from "./settings";
export { toggleTheme } from "./theme";
