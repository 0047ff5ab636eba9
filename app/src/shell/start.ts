// The start-up: the page's one module runs this once, top to bottom. It
// wires everything, starts loading the plugins and then waits for the user
// or a pending file.

import { EditorView, type ViewUpdate } from "@codemirror/view";
import { EVENTS, invoke, listen } from "../ipc";
import { builtinPlugins } from "../plugins/builtin";
import { createPluginHost, runCommandById, startPlugins, type ShellAccess } from "../plugins/host";
import { shellCommands } from "./commands";
import { host, mainEditor, setHost, setMainEditor } from "./context";
import { openAbout, openHelp } from "./dialogs";
import { documents } from "./documents";
import { byId, el } from "./dom";
import { createMainEditor, insertAtCursorSpec, replaceSelectionSpec, setPluginExtensions } from "./editor";
import { openNotesFolder } from "./folder";
import { openFileDialog, openNote, setDocument } from "./notes";
import { applyKeymap, installKeyHandler } from "./keymap";
import {
  addPanel,
  buildEditorColumn,
  ensureActiveSideTab,
  inFocusMode,
  previewShown,
  removePanel,
  restorePaneWidths,
  showSideTab,
  toggleClass,
  toggleFocusMode,
  togglePreview,
  toggleTheme,
  updatePathbar,
  wireSplitters,
} from "./layout";
import { wireModal } from "./modal";
import { operations } from "./operations";
import { wirePalette } from "./palette";
import { openEditorPreferences } from "./preferences";
import { applyEditorPrefs, settings } from "./settings";
import { setStatus } from "./status";
import { strings } from "./strings";

function editTransaction(spec: (view: EditorView) => Parameters<EditorView["dispatch"]>[0]): void {
  const view = mainEditor();
  view.dispatch(spec(view));
  view.focus();
}

/** Every transaction of the main editor reaches the shell here. */
function onEditorUpdate(update: ViewUpdate): void {
  if (update.docChanged && !documents.applyingDocument && documents.currentPath !== null) {
    documents.dirtyPaths.add(documents.currentPath);
  }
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
  setDocument,
  invoke: (cmd, args) => invoke(cmd, args),
  getCurrentPath: () => documents.currentPath,
  getVaultRoot: () => documents.vaultRoot,
  getFiles: () => documents.fileListing,
  openPath: (path, line) => void operations.openNote(path, line),
  refreshFiles: () => void operations.refreshListing(),
  insertAtCursor: (text) => editTransaction((view) => insertAtCursorSpec(view.state, text)),
  replaceSelection: (text) => editTransaction((view) => replaceSelectionSpec(view.state, text)),
  setStatus,
  setPluginExtensions: (extensions) => setPluginExtensions(mainEditor(), extensions),
  addPanel,
  removePanel,
  ensureActiveSideTab,
  createFromTemplate: (template) => void operations.createFromTemplate(),
};

function click(id: string, run: () => unknown): void {
  byId(id).addEventListener("click", () => void run());
}

/** Listens for the native events and collects a pending file; settles when both are done. */
function wireNativeEvents(): Promise<unknown> {
  const handlers: [string, (payload: unknown) => void][] = [
    [EVENTS.menuAbout, () => operations.openAbout()],
    [EVENTS.menuSettings, () => operations.openEditorPreferences()],
    [EVENTS.menuHelp, () => operations.openHelp()],
    [
      EVENTS.openFile,
      (payload) => {
        if (typeof payload === "string" && payload !== "") {
          void operations.openNote(payload);
        }
      },
    ],
  ];
  const listening = handlers.map(([event, handler]) =>
    listen(event, (payload: unknown) => {
      // The window's smoke run reads the page's console.
      console.info(`orlumi event ${event}${typeof payload === "string" && payload !== "" ? `: ${payload}` : ""}`);
      handler(payload);
    }).catch((error: unknown) => console.error(`listening for ${event} failed:`, error)),
  );
  const pending = invoke<unknown>("take_pending_open")
    .then((path) => {
      if (typeof path === "string" && path !== "") {
        void operations.openNote(path);
      }
    })
    .catch(() => undefined);
  return Promise.all([...listening, pending]);
}

function wireToolbar(): Promise<unknown> {
  document.querySelector(".side-tabs")?.addEventListener("click", (event) => {
    const tab = (event.target as Element).closest<HTMLElement>(".side-tab");
    if (tab?.dataset.tab) {
      showSideTab(tab.dataset.tab);
    }
  });
  click("sidebarBtn", () => toggleClass("sidebar", "collapsed"));
  click("newNote", () => operations.createNote());
  click("openFolder", () => operations.openNotesFolder());
  click("openFile", () => operations.openFileDialog());
  click("openFileBtn", () => operations.openFileDialog());
  click("openFolderBtn", () => operations.openNotesFolder());
  click("prefsBtn", () => operations.openEditorPreferences());
  click("aboutBtn", () => operations.openAbout());
  click("helpBtn", () => operations.openHelp());
  const native = wireNativeEvents();
  wireModal();
  click("save", () => operations.saveNote());
  click("export", () => operations.exportHtml());
  click("exportDocx", () => operations.exportDocx());
  click("exportPdf", () => operations.exportPdf());
  click("metaBtn", () => operations.openMetaPopover());
  click("focusExit", toggleFocusMode);
  return native;
}

function appendBuildLabel(): void {
  const label = el("span", "build-label", strings.buildLabel);
  label.title = strings.buildTitle;
  document.querySelector("header")?.append(label);
}

/** Runs once when the page loads. */
export function start(): void {
  // The operations this module's neighbours provide.
  operations.openNotesFolder = openNotesFolder;
  operations.openNote = openNote;
  operations.openFileDialog = openFileDialog;
  operations.openEditorPreferences = openEditorPreferences;
  operations.openAbout = openAbout;
  operations.openHelp = openHelp;

  setHost(createPluginHost(shellAccess, builtinPlugins, shellCommands()));
  host().panelRenderers.set("tags", () => operations.renderTagList());

  setMainEditor(createMainEditor(byId("editor"), { aids: [], prefs: settings.editorPrefs, onUpdate: onEditorUpdate }));

  wirePalette();
  const native = wireToolbar();

  buildEditorColumn();
  wireSplitters();
  click("previewBtn", () => togglePreview(!previewShown()));

  restorePaneWidths();
  click("probsBtn", () => toggleClass("problems", "show"));
  click("theme", toggleTheme);

  applyKeymap({});
  installKeyHandler();

  startPlugins(host());

  click("graphBtn", () => runCommandById(host(), "graph.open"));
  togglePreview(false);
  applyEditorPrefs(mainEditor());
  updatePathbar(null);
  setStatus(strings.startMessage);
  appendBuildLabel();

  if (typeof ResizeObserver !== "undefined") {
    new ResizeObserver(() => mainEditor().requestMeasure()).observe(byId("editor"));
  }
  // Marks the page as started once the native events can arrive.
  void native.then(() => {
    document.documentElement.dataset.started = "";
  });
}
