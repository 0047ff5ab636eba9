// The format bar under the toolbar, its TABLE group, the floating bar over a
// selection and the word counts of the toolbar: all act on the main editor.

import type { Text, TransactionSpec } from "@codemirror/state";
import type { EditorView, ViewUpdate } from "@codemirror/view";
import { byId, el, icon } from "../frame";
import {
  countWords,
  insertLinkSpec,
  insertSnippetSpec,
  insertTableSpec,
  isSnippetName,
  isTableAction,
  setLinePrefixSpec,
  statsText,
  tableActionSpec,
  tableAtCursor,
  wordCountAfter,
  wordsOfLines,
  wrapSelectionSpec,
} from "./model";
import { takesText } from "./no-note";
import { floatbarPlacement } from "./placement";
import { mainEditor } from "./store";
import { dispatchOrder, floatBarButtons, formatBarGroups, type FormatButton, tableButtons, tableGroupLabel } from "./strings";

/** How long the floating bar waits after the editor lost the focus before it hides. */
const BLUR_GRACE_MS = 120;

/** What the bars need from the rest of the page. */
export interface FormatBarHooks {
  /** "Insert image…": asks for an image file and links it into the note. */
  insertImage(): void;
}

let hooks: FormatBarHooks = { insertImage() {} };

function button(spec: FormatButton, className: string): HTMLButtonElement {
  const face = spec.icon ? icon("fmt-ic", ...spec.icon) : el("span", spec.face ?? "", spec.label);
  const element = el("button", className, face);
  element.type = "button";
  element.title = spec.title;
  if (spec.icon) {
    element.setAttribute("aria-label", spec.label);
  }
  element.setAttribute(`data-${spec.data[0]}`, spec.data[1]);
  // The editor keeps its selection and focus.
  element.addEventListener("mousedown", (event) => event.preventDefault());
  return element;
}

function apply(view: EditorView, spec: TransactionSpec | null): void {
  if (spec) {
    view.dispatch(spec);
  }
  view.focus();
}

/** Runs what a button of either bar does, by the first of its data attributes. */
function runButton(element: HTMLElement): void {
  const view = mainEditor();
  if (!takesText(view)) {
    return;
  }
  const state = view.state;
  const attribute = dispatchOrder.find((name) => element.hasAttribute(`data-${name}`));
  const value = attribute ? (element.getAttribute(`data-${attribute}`) ?? "") : "";
  switch (attribute) {
    case "wrap":
      apply(view, wrapSelectionSpec(state, value));
      break;
    case "prefix":
      apply(view, setLinePrefixSpec(state, value));
      break;
    case "link":
      apply(view, insertLinkSpec(state));
      break;
    case "tbl":
      if (isTableAction(value)) {
        apply(view, tableActionSpec(state, value));
      }
      updateTableGroup();
      break;
    case "tblnew":
      insertTable();
      break;
    case "ins":
      if (isSnippetName(value)) {
        apply(view, insertSnippetSpec(state, value));
      }
      break;
    case "image":
      hooks.insertImage();
      break;
    case undefined:
      break;
  }
}

/** Inserts a new two-column table after the cursor's line. */
export function insertTable(): void {
  const view = mainEditor();
  if (!takesText(view)) {
    return;
  }
  apply(view, insertTableSpec(view.state));
  updateTableGroup();
}

/** Builds the format bar and the floating bar and wires their buttons. */
export function wireFormatBars(given: FormatBarHooks): void {
  hooks = given;
  const bar = byId("fmtbar");
  formatBarGroups.forEach((group, index) => {
    if (index > 0) {
      bar.append(el("span", "fmtsep"));
    }
    bar.append(...group.map((spec) => button(spec, "fmtbtn")));
  });
  const tableGroup = el("span", "fmt-tablegroup hidden", el("span", "fmt-label", tableGroupLabel), ...tableButtons.map((spec) => button(spec, "fmtbtn")));
  tableGroup.id = "tableGroup";
  bar.append(el("span", "fmtsep"), tableGroup);
  bar.addEventListener("click", (event) => {
    const target = (event.target as Element).closest<HTMLElement>(".fmtbtn");
    if (target) {
      runButton(target);
    }
  });

  const floatbar = byId("floatbar");
  floatbar.append(...floatBarButtons.map((spec) => button(spec, "fbtn")));
  floatbar.addEventListener("mousedown", (event) => event.preventDefault());
  floatbar.addEventListener("click", (event) => {
    const target = (event.target as Element).closest<HTMLElement>(".fbtn");
    if (target) {
      runButton(target);
      updateFloatbar();
    }
  });

  const view = mainEditor();
  view.scrollDOM.addEventListener("scroll", hideFloatbar, { passive: true });
  view.contentDOM.addEventListener("blur", () => {
    setTimeout(() => {
      if (!mainEditor().hasFocus) {
        hideFloatbar();
      }
    }, BLUR_GRACE_MS);
  });
}

/** Shows the TABLE group while the main cursor is in a table. */
export function updateTableGroup(): void {
  document.getElementById("tableGroup")?.classList.toggle("hidden", tableAtCursor(mainEditor().state) === null);
}

// The whole text's count, kept while the text is unchanged: moving the cursor in a long note costs nothing.
let counted: { doc: Text; words: number } | null = null;

/** Writes the word and character counts of the selection, or of the whole note, into #stats; `update` is the change that led here. */
export function updateStats(update?: ViewUpdate): void {
  const { state } = mainEditor();
  const { from, to } = state.selection.main;
  let text: string;
  if (from !== to) {
    const selection = state.sliceDoc(from, to);
    text = statsText(countWords(selection), selection.length, true);
  } else {
    if (counted !== null && update?.docChanged && update.startState.doc === counted.doc) {
      counted = { doc: state.doc, words: wordCountAfter(counted.words, counted.doc, state.doc, update.changes) };
    } else if (counted?.doc !== state.doc) {
      counted = { doc: state.doc, words: wordsOfLines(state.doc, 1, state.doc.lines) };
    }
    text = statsText(counted.words, state.doc.length, false);
  }
  byId("stats").textContent = text;
}

function hideFloatbar(): void {
  byId("floatbar").classList.add("hidden");
}

/** Shows the floating bar over a non-empty selection of the focused editor, else hides it. */
export function updateFloatbar(): void {
  const view = mainEditor();
  const { from, to } = view.state.selection.main;
  const previewShown = !byId("preview").classList.contains("hidden");
  if (from === to || !view.hasFocus || document.body.classList.contains("focus") || previewShown) {
    hideFloatbar();
    return;
  }
  view.requestMeasure({
    read: () => ({ start: view.coordsAtPos(from), end: view.coordsAtPos(to) }),
    write: ({ start, end }) => {
      const bar = byId("floatbar");
      if (!start || !end) {
        hideFloatbar();
        return;
      }
      bar.classList.remove("hidden");
      const placed = floatbarPlacement(start, end, { width: bar.offsetWidth, height: bar.offsetHeight }, window.innerWidth);
      bar.style.left = `${placed.left}px`;
      bar.style.top = `${placed.top}px`;
    },
  });
}

/** Follows every transaction of the main editor that changed its text or selection. */
export function editingAidsUpdated(update: ViewUpdate): void {
  if (update.docChanged || update.selectionSet) {
    updateStats(update);
    updateFloatbar();
    updateTableGroup();
  }
}
