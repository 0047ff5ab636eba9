// The main editor: one CodeMirror view in #editor for the life of the page.
// Notes are swapped in by replacing its text; preferences and plugin
// extensions live in two reconfigurable slots.

import { defaultKeymap, history, historyKeymap, indentWithTab } from "@codemirror/commands";
import { markdown, markdownLanguage } from "@codemirror/lang-markdown";
import { HighlightStyle, indentOnInput, indentUnit, syntaxHighlighting } from "@codemirror/language";
import { languages } from "@codemirror/language-data";
import { Compartment, EditorState, Prec, type Extension } from "@codemirror/state";
import {
  EditorView,
  crosshairCursor,
  drawSelection,
  highlightWhitespace,
  keymap,
  lineNumbers,
  rectangularSelection,
  type ViewUpdate,
} from "@codemirror/view";
import { emacs } from "@replit/codemirror-emacs";
import { vim } from "@replit/codemirror-vim";
import { tags } from "@lezer/highlight";
import { effectiveFontSize, effectiveTabSize, modalKeymapOf, type EditorPrefs } from "./prefs";
import { withFrontMatter } from "./front-matter";
import { noteSlot } from "./no-note";
import { goToLineSpec } from "./transactions";

/** How headings, emphasis, code and Markdown markup look in the editors. */
export const editorHighlightStyle = HighlightStyle.define([
  { tag: tags.heading1, fontSize: "1.7em", fontWeight: "700" },
  { tag: tags.heading2, fontSize: "1.4em", fontWeight: "700" },
  { tag: tags.heading3, fontSize: "1.18em", fontWeight: "700" },
  { tag: [tags.heading4, tags.heading5, tags.heading6], fontWeight: "700" },
  { tag: tags.strong, fontWeight: "700" },
  { tag: tags.emphasis, fontStyle: "italic" },
  { tag: tags.strikethrough, textDecoration: "line-through" },
  { tag: tags.monospace, fontFamily: "var(--mono)", color: "var(--accent)" },
  { tag: tags.link, color: "var(--accent)" },
  { tag: tags.url, color: "var(--muted)" },
  { tag: tags.quote, color: "var(--muted)" },
  { tag: tags.list, color: "var(--muted)" },
  { tag: tags.processingInstruction, color: "var(--muted)" },
]);

/** The editors' colours, all from the page's theme variables. */
export const editorTheme = EditorView.theme({
  "&": { color: "var(--fg)", backgroundColor: "var(--bg)", height: "100%" },
  ".cm-scroller": { fontFamily: "var(--editor-font-family, var(--sans))" },
  ".cm-cursor, .cm-dropCursor": { borderLeftColor: "var(--accent)" },
  "&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection":
    { backgroundColor: "var(--accent-weak)" },
  ".cm-activeLine": { backgroundColor: "transparent" },
  ".cm-placeholder": { color: "var(--muted)" },
});

/** The extensions that follow from the preferences. */
export function prefsExtensions(prefs: EditorPrefs): Extension[] {
  const extensions: Extension[] = [EditorState.allowMultipleSelections.of(true)];
  const modal = modalKeymapOf(prefs);
  if (modal === "vim") {
    extensions.push(Prec.highest(vim()));
  } else if (modal === "emacs") {
    extensions.push(Prec.highest(emacs()));
  }
  if (prefs.lineWrap) {
    extensions.push(EditorView.lineWrapping);
  }
  const tab = effectiveTabSize(prefs);
  extensions.push(EditorState.tabSize.of(tab), indentUnit.of(" ".repeat(tab)));
  if (prefs.lineNumbers) {
    extensions.push(lineNumbers());
  }
  if (prefs.highlightWhitespace) {
    extensions.push(highlightWhitespace());
  }
  if (prefs.rectangularSelection) {
    extensions.push(rectangularSelection(), crosshairCursor());
  }
  return extensions;
}

/** The slot of the preference extensions. */
export const prefsSlot = new Compartment();
/** The slot of the plugins' editor extensions, empty at start. */
export const pluginExtensionSlot = new Compartment();

/** The shell's sidebar toggle, which the editor's own comment toggle would otherwise take. */
const SIDEBAR_COMBO = "Mod-/";

/** What the page adds to the main editor besides its own set-up. */
export interface MainEditorOptions {
  /** Markdown editing aids, placed before the preference slot. */
  aids: Extension[];
  prefs: EditorPrefs;
  /** Called for every transaction. */
  onUpdate: (update: ViewUpdate) => void;
  /** How the editor is while it holds no note, as it does at start (`noNoteMode`). */
  noNote: Extension;
}

/**
 * What both editors have first: undo history, drawn selection, re-indenting,
 * the key maps, Markdown with its front matter and fenced-code languages,
 * and the highlight style.
 */
function sharedExtensions(): Extension[] {
  return [
    history(),
    drawSelection(),
    indentOnInput(),
    keymap.of([...defaultKeymap.filter((binding) => binding.key !== SIDEBAR_COMBO), ...historyKeymap, indentWithTab]),
    withFrontMatter(markdown({ base: markdownLanguage, codeLanguages: languages })),
    syntaxHighlighting(editorHighlightStyle),
  ];
}

/** Creates the main editor in the element, with an empty text. */
export function createMainEditor(parent: HTMLElement, options: MainEditorOptions): EditorView {
  const state = EditorState.create({
    doc: "",
    extensions: [
      ...sharedExtensions(),
      options.aids,
      prefsSlot.of(prefsExtensions(options.prefs)),
      pluginExtensionSlot.of([]),
      noteSlot.of(options.noNote),
      editorTheme,
      EditorView.updateListener.of(options.onUpdate),
    ],
  });
  return new EditorView({ state, parent });
}

/**
 * Creates the split editor in the element, with an empty text: the main
 * editor's Markdown editing without its aids, preferences or plugins, always
 * wrapping lines.
 */
export function createSplitEditor(parent: HTMLElement, onUpdate: (update: ViewUpdate) => void): EditorView {
  const state = EditorState.create({
    doc: "",
    extensions: [...sharedExtensions(), editorTheme, EditorView.lineWrapping, EditorView.updateListener.of(onUpdate)],
  });
  return new EditorView({ state, parent });
}

/** Applies the preferences to an editor's slot and to the page's root element. */
export function applyEditorPrefs(view: EditorView, root: HTMLElement, prefs: EditorPrefs): void {
  view.dispatch({ effects: prefsSlot.reconfigure(prefsExtensions(prefs)) });
  root.style.setProperty("--editor-font-size", `${effectiveFontSize(prefs)}px`);
  if (prefs.fontFamily !== "") {
    root.style.setProperty("--editor-font-family", prefs.fontFamily);
  } else {
    root.style.removeProperty("--editor-font-family");
  }
  if (prefs.theme === "dark") {
    root.setAttribute("data-theme", "dark");
  } else if (prefs.theme === "light") {
    root.setAttribute("data-theme", "");
  }
}

/** Puts the plugins' extensions into the editor's plugin slot. */
export function setPluginExtensions(view: EditorView, extensions: readonly Extension[]): void {
  view.dispatch({ effects: pluginExtensionSlot.reconfigure([...extensions]) });
}

/** Moves the cursor to the start of a line, scrolls there and focuses the editor. */
export function goToLine(view: EditorView, line: number): void {
  view.dispatch(goToLineSpec(view.state, line));
  view.focus();
}
