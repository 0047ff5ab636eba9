// The shell's own rows of the action registry, and the tables that hand the
// toolbar's buttons and the menu's events to them. Features not in this build
// yet have a row that says so in the status line; a feature that arrives
// replaces its row's `run`.

import { EVENTS, type EventName } from "../backend";
import { openCorePluginsDialog } from "../plugins/switches";
import type { Action } from "./actions";
import { openMetaPopover } from "./browser";
import { createNote, openFileDialog, openNotesFolder, protectNote, removeNoteProtection, saveFocused, saveNote } from "./documents";
import { frameStrings, setStatus, toggleClass, toggleFocusMode } from "./frame";
import { openAbout, openHelp } from "./help";
import { openPalette } from "./palette";
import { previewShown, togglePreview } from "./preview";
import { closeSplit, openSplitPicker } from "./split";
import { openEditorPreferences, toggleTheme } from "./workspace";
import { insertTable } from "./editor";
import { exportNoteDocx, exportNoteHtml, exportNotePdf } from "./exports";

function notAvailable(what: string): () => void {
  return () => setStatus(frameStrings.notAvailable(what));
}

/**
 * The shell's actions. Rows with a title are the palette's 23 built-in
 * commands, in list order; `unnamed` ones are listed without an id. The rows
 * after them are the key actions that have no palette row of their own.
 */
export function builtinActions(): Action[] {
  return [
    { id: "new-note", title: "New note", hint: "⌘N", run: createNote },
    { id: "open-file", title: "Open File…", hint: "⌘⇧O", run: openFileDialog },
    { id: "open-folder", title: "Open Folder…", hint: "⌘O", run: openNotesFolder },
    { id: "note.save", title: "Save", hint: "⌘S", unnamed: true, run: saveNote },
    { id: "export.html", title: "Export to HTML", unnamed: true, run: exportNoteHtml },
    { id: "export.docx", title: "Export to Word (.docx)", unnamed: true, run: exportNoteDocx },
    { id: "export.pdf", title: "Print / Export to PDF", unnamed: true, run: exportNotePdf },
    { id: "table.insert", title: "Insert table", unnamed: true, run: insertTable },
    { id: "meta.open", title: "Note metadata (tags · status · pin)", unnamed: true, run: openMetaPopover },
    { id: "note.protect", title: "Protect note with password", run: protectNote },
    { id: "note.unprotect", title: "Remove note password", run: removeNoteProtection },
    { id: "preview.toggle", title: "Toggle Preview", unnamed: true, run: () => togglePreview(!previewShown()) },
    { id: "sidebar.toggle", title: "Toggle Sidebar", hint: "⌘/", unnamed: true, run: () => toggleClass("sidebar", "collapsed") },
    { id: "notelist.toggle", title: "Toggle Note List", unnamed: true, run: () => toggleClass("notelist", "collapsed") },
    { id: "split.open", title: "Split editor: open note on the right", run: openSplitPicker },
    { id: "split.close", title: "Split editor: close right pane", run: closeSplit },
    { id: "focus.toggle", title: "Toggle Focus Mode", unnamed: true, run: toggleFocusMode },
    { id: "problems.toggle", title: "Toggle Problems", unnamed: true, run: () => toggleClass("problems", "show") },
    { id: "theme.toggle", title: "Toggle Theme", unnamed: true, run: toggleTheme },
    { id: "prefs.open", title: "Editor Preferences…", hint: "⌘,", run: openEditorPreferences },
    { id: "core-plugins.open", title: "Core Plugins…", run: openCorePluginsDialog },
    { id: "about", title: "About Orlumi", run: openAbout },
    { id: "help", title: "Help", run: openHelp },

    { id: "palette.commands", run: () => openPalette(true) },
    { id: "palette.files", run: () => openPalette(false) },
    { id: "note.new", run: createNote },
    { id: "file.open", run: openFileDialog },
    { id: "folder.open", run: openNotesFolder },
    { id: "file.save", run: saveFocused },
  ];
}

/** Toolbar and side-rail buttons: element id -> the action a click runs. */
export const toolbarActions: readonly (readonly [elementId: string, actionId: string])[] = [
  ["sidebarBtn", "sidebar.toggle"],
  ["newNote", "new-note"],
  ["openFolder", "open-folder"],
  ["openFile", "open-file"],
  ["openFileBtn", "open-file"],
  ["openFolderBtn", "open-folder"],
  ["prefsBtn", "prefs.open"],
  ["aboutBtn", "about"],
  ["helpBtn", "help"],
  ["save", "note.save"],
  ["export", "export.html"],
  ["exportDocx", "export.docx"],
  ["exportPdf", "export.pdf"],
  ["metaBtn", "meta.open"],
  ["focusExit", "focus.toggle"],
  ["previewBtn", "preview.toggle"],
  ["probsBtn", "problems.toggle"],
  ["theme", "theme.toggle"],
  // The graph-view plugin's command; nothing while that is not loaded.
  ["graphBtn", "graph.open"],
];

/** The application menu's events -> the action each runs. */
export const menuActions: readonly (readonly [event: EventName, actionId: string])[] = [
  [EVENTS.menuAbout, "about"],
  [EVENTS.menuSettings, "prefs.open"],
  [EVENTS.menuHelp, "help"],
];
