// The objects the start-up creates once and the shell's modules share.

import type { EditorView } from "@codemirror/view";
import type { PluginHost } from "../plugins/host";

let editorView: EditorView | undefined;
let pluginHost: PluginHost | undefined;

/** The main editor view. */
export function mainEditor(): EditorView {
  if (!editorView) {
    throw new Error("the main editor is not created yet");
  }
  return editorView;
}

/** The plugin host with the page's registries. */
export function host(): PluginHost {
  if (!pluginHost) {
    throw new Error("the plugin host is not created yet");
  }
  return pluginHost;
}

/** Records the main editor; called once by the start-up. */
export function setMainEditor(view: EditorView): void {
  editorView = view;
}

/** Records the plugin host; called once by the start-up. */
export function setHost(created: PluginHost): void {
  pluginHost = created;
}
