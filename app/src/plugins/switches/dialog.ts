// The Core Plugins dialog: one switch per core plugin, acting at once.

import { el, openModal } from "../../shell/frame";
import { currentHost } from "../host";
import type { Plugin } from "../host";
import { CORE_PLUGINS_FILE } from "./model";
import { setCorePluginEnabled } from "./store";
import { strings } from "./strings";

function switchRow(plugin: Plugin): HTMLElement {
  const host = currentHost();
  const box = el("input");
  box.type = "checkbox";
  box.dataset.cp = plugin.id;
  box.checked = host.loadedPlugins.has(plugin.id);
  box.addEventListener("change", () => {
    void setCorePluginEnabled(plugin.id, box.checked).then(() => {
      // Shows what happened: a plugin whose load failed is not on.
      box.checked = host.loadedPlugins.has(plugin.id);
    });
  });
  const text = el("span", "pref-text", el("span", "pref-name", plugin.name ?? plugin.id), el("span", "pref-hint", plugin.description ?? ""));
  return el("label", "pref-row", box, text);
}

/** Shows the Core Plugins dialog in the shell's modal frame. */
export function openCorePluginsDialog(): void {
  const host = currentHost();
  const core = host.builtinPlugins.filter((plugin) => plugin.core);
  const rows = core.length > 0 ? core.map(switchRow) : [el("p", "modal-note", strings.noCorePlugins)];
  const note = el("p", "modal-note", strings.noteStart, el("code", "", CORE_PLUGINS_FILE), strings.noteEnd);
  if (host.shell.getVaultRoot() === "") {
    note.append(" ", el("b", "", strings.noFolder));
  }
  note.append(strings.alwaysLoad);
  openModal(strings.dialogTitle, el("div", "prefs-body", el("div", "pref-head", strings.head), ...rows, note));
}
