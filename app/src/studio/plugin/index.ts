// The music studio's registration as the plugin "carnatic". It runs when the
// page starts, so it registers everything in its place at once (side panel,
// preview transform, editor extensions, palette commands, kriti templates)
// but leaves the studio itself in its own chunk, fetched the first time a
// note holds notation or a studio command, panel or tool is used.

import "../grid/grid.css";
import "../frame/panel.css";
import type { Plugin, PluginApi } from "../../plugins/host";
import { kritiTemplateBody, starters } from "../grid/model/starters";
import { composerShortName, kritiTable } from "../notation/kritis";
import { studioCommands, type StudioCommand } from "./commands";
import { deferredEditorExtension, deferredPreviewTransform, studioHandle, type Studio, type StudioHandle } from "./deferred";
import { musicPanelIcon } from "./icon";
import { studioIds } from "./ids";
import { pluginTexts } from "./strings";

export { gridExportCss } from "../grid/model/export-css";
export { studioCommands, type StudioCommand, type StudioCommandAction } from "./commands";
export { studioIds } from "./ids";
export type { Studio } from "./deferred";

function errorMessage(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

function runCommand(api: PluginApi, studio: StudioHandle, command: StudioCommand): void {
  if ("starter" in command) {
    api.insertAtCursor(starters[command.starter]);
    return;
  }
  void studio.get().then(
    (loaded) => loaded.runStudioCommand(api, command),
    () => undefined,
  );
}

function register(api: PluginApi, load: () => Promise<Studio>): void {
  const studio = studioHandle(
    load,
    (loaded) => loaded.registerStudio(api),
    (error) => api.setStatus(pluginTexts.loadFailed(errorMessage(error))),
  );
  api.onVaultLoad(() => {
    void studio.current()?.reloadMusicSettings(api);
  });
  api.registerPanel({
    id: studioIds.panel,
    title: pluginTexts.panelTitle,
    icon: musicPanelIcon,
    render: (list) => studio.get().then((loaded) => loaded.renderMusicPanel(api, list)),
  });
  api.registerPreviewTransform(deferredPreviewTransform(studio));
  api.registerEditorExtension(deferredEditorExtension(studio, (loaded) => loaded.notationLintField));
  api.registerEditorExtension(deferredEditorExtension(studio, (loaded) => loaded.notationWidgetField));
  for (const command of studioCommands) {
    api.registerCommand({ id: command.id, title: command.title, run: () => runCommand(api, studio, command) });
  }
  for (const kriti of kritiTable.kritis) {
    api.registerTemplate({
      id: studioIds.kritiTemplate + kriti.id,
      title: pluginTexts.templateTitle(kriti.name, kriti.raga, composerShortName(kriti.composer)),
      body: kritiTemplateBody(kriti),
    });
  }
}

/** The built-in plugin "carnatic", loading the studio's chunk with `load` when first needed. */
export function createCarnaticPlugin(load: () => Promise<Studio>): Plugin {
  return { id: studioIds.plugin, register: (api) => register(api, load) };
}
