// The light and the dark theme.

import { setEditorPref } from "./model";
import { saveWorkspaceConfig } from "./settings";

/** Switches between the light and the dark theme and stores the choice in the workspace. */
export function toggleTheme(): void {
  const root = document.documentElement;
  const dark = root.getAttribute("data-theme") === "dark";
  root.setAttribute("data-theme", dark ? "" : "dark");
  setEditorPref("theme", dark ? "light" : "dark");
  saveWorkspaceConfig();
}
