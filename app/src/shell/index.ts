// The start-up: the page's one module runs this once, top to bottom. It
// wires everything, starts loading the plugins and then waits for the user
// or a pending file.

import { EditorView, type ViewUpdate } from "@codemirror/view";
import { callCommand, EVENTS, listen, takePendingOpen } from "../backend";
import { builtinPlugins, gridExportCss } from "../plugins";
import { createPluginHost, currentHost, installHost, startPlugins, type ShellAccess } from "../plugins/host";
import { actionRegistry, addAction, applyKeymap, commandListOf, installKeyHandler, runActionById } from "./actions";
import { builtinActions, menuActions, toolbarActions } from "./builtin";
import {
  browserViews,
  closeMetaPopover,
  metaPopoverOpen,
  renderFolderTree,
  renderNoteList,
  renderTagList,
  wireBrowser,
} from "./browser";
import {
  closeRequested,
  connectDocumentViews,
  createNoteFromTemplate,
  documentState,
  mainTextChanged,
  noNoteEditor,
  openNote,
  refreshFiles,
  setDocument,
  updatePathbar,
  wireLeavePage,
  wireTabKeys,
} from "./documents";
import {
  createMainEditor,
  editingAidsUpdated,
  insertAtCursorSpec,
  mainEditor,
  markdownAids,
  replaceSelectionSpec,
  setMainEditor,
  setPluginExtensions,
  takesText,
  updateStats,
  wireFormatBars,
} from "./editor";
import {
  addPanel,
  appendBuildLabel,
  buildEditorColumn,
  byId,
  closeModal,
  ensureActiveSideTab,
  frameStrings,
  inFocusMode,
  installPasswordKeyGuard,
  localizeTooltips,
  modalOpen,
  removePanel,
  restorePaneWidths,
  setStatus,
  toggleFocusMode,
  wireModal,
  wireSideTabs,
  wireSplitters,
} from "./frame";
import { useGridExportCss } from "./exports";
import { insertImageFile, wireImageInput } from "./images";
import { closePalette, paletteOpen, wirePalette } from "./palette";
import { scheduleAnalysis, togglePreview, wirePreview } from "./preview";
import { wireSplitEditor } from "./split";
import { applyEditorPrefs, workspaceState } from "./workspace";

function editTransaction(spec: (view: EditorView) => Parameters<EditorView["dispatch"]>[0]): void {
  const view = mainEditor();
  if (!takesText(view)) {
    return;
  }
  view.dispatch(spec(view));
  view.focus();
}

/** Every transaction of the main editor reaches the shell here. */
function onEditorUpdate(update: ViewUpdate): void {
  if (update.docChanged) {
    scheduleAnalysis();
    mainTextChanged(update.state.doc);
  }
  editingAidsUpdated(update);
  if ((update.docChanged || update.selectionSet) && inFocusMode()) {
    requestAnimationFrame(() => {
      const view = mainEditor();
      view.dispatch({ effects: EditorView.scrollIntoView(view.state.selection.main.head, { y: "center" }) });
    });
  }
}

const shellAccess: ShellAccess = {
  get editor() {
    return mainEditor();
  },
  setDocument: (text) => {
    if (takesText(mainEditor())) {
      setDocument(text);
    }
  },
  invoke: callCommand,
  getCurrentPath: () => documentState().currentPath,
  getVaultRoot: () => workspaceState().vaultRoot,
  getFiles: () => [...workspaceState().fileListing],
  openPath: (path, line) => void openNote(path, line),
  refreshFiles,
  insertAtCursor: (text) => editTransaction((view) => insertAtCursorSpec(view.state, text)),
  replaceSelection: (text) => editTransaction((view) => replaceSelectionSpec(view.state, text)),
  setStatus,
  setPluginExtensions: (extensions) => setPluginExtensions(mainEditor(), extensions),
  addPanel,
  removePanel,
  ensureActiveSideTab,
  createFromTemplate: (template) => void createNoteFromTemplate(template),
};

/** Listens for the native events and collects a pending file; settles when both are done. */
function wireNativeEvents(): Promise<unknown> {
  const log = (event: string, payload: unknown): void => {
    // The window's smoke run reads the page's console.
    console.info(`orlumi event ${event}${typeof payload === "string" && payload !== "" ? `: ${payload}` : ""}`);
  };
  const failed = (event: string) => (error: unknown) => console.error(`listening for ${event} failed:`, error);
  const listening: Promise<unknown>[] = menuActions.map(([event, actionId]) =>
    listen(event, (payload) => {
      log(event, payload);
      runActionById(actionRegistry, actionId);
    }).catch(failed(event)),
  );
  listening.push(
    listen(EVENTS.closeRequested, (payload) => {
      log(EVENTS.closeRequested, payload);
      void closeRequested();
    }).catch(failed(EVENTS.closeRequested)),
    listen(EVENTS.openFile, (path) => {
      log(EVENTS.openFile, path);
      if (typeof path === "string" && path !== "") {
        void openNote(path);
      }
    }).catch(failed(EVENTS.openFile)),
  );
  const pending = takePendingOpen()
    .then((path) => {
      if (typeof path === "string" && path !== "") {
        void openNote(path);
      }
    })
    .catch(() => undefined);
  return Promise.all([...listening, pending]);
}

/** Hands each toolbar button's clicks to its action. */
function wireToolbar(): void {
  for (const [elementId, actionId] of toolbarActions) {
    byId(elementId).addEventListener("click", () => void runActionById(actionRegistry, actionId));
  }
}

/** Runs once when the page loads. */
export function start(): void {
  // First of all key listeners: a password prompt keeps every key to itself.
  installPasswordKeyGuard();
  for (const action of builtinActions()) {
    addAction(actionRegistry, action);
  }
  installHost(createPluginHost(shellAccess, builtinPlugins, commandListOf(actionRegistry)));
  currentHost().panelRenderers.set("tags", renderTagList);
  connectDocumentViews(browserViews);

  setMainEditor(
    createMainEditor(byId("editor"), {
      aids: markdownAids,
      prefs: workspaceState().settings.editorPrefs,
      onUpdate: onEditorUpdate,
      noNote: noNoteEditor,
    }),
  );

  wireTabKeys();
  wireLeavePage();
  wireFormatBars({ insertImage: () => void insertImageFile() });
  // Exported pages carry the notation grids' style sheet, which the studio provides.
  useGridExportCss(() => gridExportCss);
  wireImageInput(byId("editor"));
  wirePalette();
  wireSideTabs();
  wireToolbar();
  const native = wireNativeEvents();
  wireModal();

  wireBrowser();
  wirePreview();
  buildEditorColumn();
  wireSplitters();
  wireSplitEditor();
  restorePaneWidths();

  applyKeymap({});
  installKeyHandler([
    { isOpen: paletteOpen, close: closePalette },
    { isOpen: metaPopoverOpen, close: closeMetaPopover },
    { isOpen: modalOpen, close: closeModal },
    { isOpen: inFocusMode, close: toggleFocusMode },
  ]);

  startPlugins(currentHost());

  togglePreview(false);
  applyEditorPrefs();
  renderFolderTree();
  renderNoteList({ resetScroll: true });
  updateStats();
  updatePathbar(null);
  localizeTooltips(document);
  setStatus(frameStrings.startMessage);
  appendBuildLabel();

  if (typeof ResizeObserver !== "undefined") {
    new ResizeObserver(() => mainEditor().requestMeasure()).observe(byId("editor"));
  }
  // Marks the page as started once the native events can arrive.
  void native.then(() => {
    document.documentElement.dataset.started = "";
  });
}
