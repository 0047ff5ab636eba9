// The assistant plugin: a side panel to chat with a language model about the
// notes, and editor actions that summarise, rewrite or continue the note with
// the reply written in as it arrives. It always loads.

import { isolateHistory } from "@codemirror/commands";
import { EditorView } from "@codemirror/view";
import type { Plugin, PluginApi } from "../host";
import {
  type AiAction,
  aiKey,
  aiProvider,
  aiSession,
  chatRequest,
  ensureAiKey,
  loadAiKeys,
  lockAiKeys,
  type FrameClock,
  mapActionPlaces,
  replyStaysOneStep,
  runAiEditorAction,
  sendChatTurn,
  setIncludeNote,
  stopActions,
  stopActionsOfOtherNotes,
} from "./model";
import { connectAiKeys, openAiKeyManager } from "./keys";
import { PANEL_ID, connectAiPanel, openAiPanel, refreshAiPanel, renderAiPanel, showPiece } from "./panel";
import { loadAiConfig } from "./settings";
import { streamAiChat } from "./stream";
import { strings } from "./strings";
import { connectAiTagging } from "./tagging";

import "./assistant.css";

// A rounded, lobed outline split down the middle.
const ICON =
  '<svg viewBox="0 0 24 24"><path d="M12 4.5C10.9 3.3 8.6 3 7.2 4.2 5.4 4.1 4 5.7 4.3 7.5 2.9 8.5 2.7 10.6 3.8 11.9 2.9 13.4 3.3 15.5 4.8 16.3 4.9 18.3 6.6 19.8 8.6 19.5 9.6 20.8 11.1 21 12 20.2' +
  "c.9.8 2.4.6 3.4-.7 2 .3 3.7-1.2 3.8-3.2 1.5-.8 1.9-2.9 1-4.4 1.1-1.3.9-3.4-.5-4.4.3-1.8-1.1-3.4-2.9-3.3C15.4 3 13.1 3.3 12 4.5z\"/>" +
  '<path d="M12 4.5v15.7"/></svg>';

let api: PluginApi | null = null;

// Streamed replies are drawn once per frame of the page.
const frames: FrameClock = {
  request: (callback) => requestAnimationFrame(callback),
  cancel: (handle) => cancelAnimationFrame(handle),
};

/** Sends a message of the panel as a chat turn. */
function send(text: string): void {
  void sendChatTurn(text, {
    ready: () => api !== null,
    ensureKey: ensureAiKey,
    apiKey: aiKey,
    noteText: () => api?.editor.state.doc.toString() ?? "",
    stream: streamAiChat,
    changed: refreshAiPanel,
    grew: showPiece,
    frames,
  });
}

/** Runs an editor action with the provider and model of the panel. */
function runAction(plugin: PluginApi, action: AiAction): Promise<void> {
  return runAiEditorAction(action, {
    editor: () => plugin.editor,
    currentPath: () => plugin.getCurrentPath(),
    setStatus: (text) => plugin.setStatus(text),
    ensureKey: () => ensureAiKey(aiProvider(aiSession().provider).id),
    stream: (system, user, onPiece) => streamAiChat(chatRequest(aiSession(), aiKey, system, [{ role: "user", content: user }]), onPiece),
    frames,
    undo: { start: isolateHistory.of("before"), end: isolateHistory.of("after") },
  });
}

function register(plugin: PluginApi): void {
  api = plugin;
  connectAiPanel({ api: plugin, send });
  connectAiKeys(plugin, refreshAiPanel);
  connectAiTagging(plugin);
  void loadAiConfig(plugin).then(refreshAiPanel);
  void loadAiKeys().then(refreshAiPanel);
  plugin.registerPanel({ id: PANEL_ID, title: strings.panelTitle, icon: ICON, render: renderAiPanel });
  const commands: [id: string, title: string, run: () => unknown, hint?: string][] = [
    ["ai.open", strings.openCommand, () => openAiPanel(), "⌘⇧A"],
    [
      "ai.ask",
      strings.askCommand,
      () => {
        setIncludeNote(true);
        openAiPanel(strings.askPrefill);
      },
    ],
    [
      "ai.research",
      strings.researchCommand,
      () => {
        setIncludeNote(false);
        openAiPanel(strings.researchPrefill);
      },
    ],
    ["ai.summarize", strings.summarizeCommand, () => runAction(plugin, "summarize")],
    ["ai.rewrite", strings.rewriteCommand, () => runAction(plugin, "rewrite")],
    ["ai.continue", strings.continueCommand, () => runAction(plugin, "continue")],
    ["ai.keys", strings.keysCommand, openAiKeyManager],
  ];
  for (const [id, title, run, hint] of commands) {
    plugin.registerCommand({ id, title, run, ...(hint ? { hint } : {}) });
  }
  // The editor actions' places follow every change of the main editor, an
  // action stops once the editor shows another note, and a reply being
  // written stays one undo step.
  plugin.registerEditorExtension([
    EditorView.updateListener.of((update) => {
      if (update.docChanged) {
        stopActionsOfOtherNotes(plugin.getCurrentPath());
        mapActionPlaces(update.changes);
      }
    }),
    replyStaysOneStep,
  ]);
  plugin.onNoteOpen(() => stopActions((text) => plugin.setStatus(text)));
  // Every load of the workspace locks the keys: the next request that needs one asks again.
  plugin.onVaultLoad(() => {
    lockAiKeys();
    void Promise.all([loadAiConfig(plugin), loadAiKeys()]).then(refreshAiPanel);
  });
}

/** The assistant plugin. */
export const assistantPlugin: Plugin = {
  id: "ai",
  name: strings.name,
  register,
};
