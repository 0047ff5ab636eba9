// The shell's own palette commands, first in the palette's list.

import type { PaletteEntry } from "../plugins/host";
import { previewShown, toggleClass, toggleFocusMode, togglePreview, toggleTheme } from "./layout";
import { operations } from "./operations";

/** The 23 built-in palette entries, in list order. */
export function shellCommands(): PaletteEntry[] {
  return [
    { t: "New note", h: "⌘N", run: () => operations.createNote(), id: "new-note" },
    { t: "Open File…", h: "⌘⇧O", run: () => operations.openFileDialog(), id: "open-file" },
    { t: "Open Folder…", h: "⌘O", run: () => operations.openNotesFolder(), id: "open-folder" },
    { t: "Save", h: "⌘S", run: () => operations.saveNote() },
    { t: "Export to HTML", h: "", run: () => operations.exportHtml() },
    { t: "Export to Word (.docx)", h: "", run: () => operations.exportDocx() },
    { t: "Print / Export to PDF", h: "", run: () => operations.exportPdf() },
    { t: "Insert table", h: "", run: () => operations.insertTable() },
    { t: "Note metadata (tags · status · pin)", h: "", run: () => operations.openMetaPopover() },
    { t: "Protect note with password", h: "", run: () => operations.protectNote(), id: "note.protect" },
    { t: "Remove note password", h: "", run: () => operations.removeNoteProtection(), id: "note.unprotect" },
    { t: "Toggle Preview", h: "", run: () => togglePreview(!previewShown()) },
    { t: "Toggle Sidebar", h: "⌘/", run: () => toggleClass("sidebar", "collapsed") },
    { t: "Toggle Note List", h: "", run: () => toggleClass("notelist", "collapsed") },
    { t: "Split editor: open note on the right", h: "", run: () => operations.openSplitPicker(), id: "split.open" },
    { t: "Split editor: close right pane", h: "", run: () => operations.closeSplit(), id: "split.close" },
    { t: "Toggle Focus Mode", h: "", run: toggleFocusMode },
    { t: "Toggle Problems", h: "", run: () => toggleClass("problems", "show") },
    { t: "Toggle Theme", h: "", run: toggleTheme },
    { t: "Editor Preferences…", h: "⌘,", run: () => operations.openEditorPreferences(), id: "prefs.open" },
    { t: "Core Plugins…", h: "", run: () => operations.openCorePluginsDialog(), id: "core-plugins.open" },
    { t: "About Orlumi", h: "", run: () => operations.openAbout(), id: "about" },
    { t: "Help", h: "", run: () => operations.openHelp(), id: "help" },
  ];
}
