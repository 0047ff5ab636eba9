// The main editor's view of notation: swaras that do not fit the raga are
// underlined, and every complete block shows its live grid under its closing
// fence. Both fields rescan the note on every change of the text and only map
// their decorations through other transactions; a grid whose block text did
// not change keeps its element, so typing in one block redraws only its grid.

import { type EditorState, type Extension, RangeSetBuilder, StateField, type Text } from "@codemirror/state";
import { Decoration, type DecorationSet, EditorView, WidgetType } from "@codemirror/view";
import { parseNotationBlock, type NotationSystem } from "../notation";
import { notationFences, notationLintMarks } from "./model/scan";
import { renderNotationBlock, updateNotationBlock } from "./render";

function lines(doc: Text): Iterable<string> {
  return { [Symbol.iterator]: () => doc.iterLines() };
}

/** The live grid of one block: its text between the fences and its system. */
export class NotationWidget extends WidgetType {
  constructor(
    readonly src: string,
    readonly sys: NotationSystem,
  ) {
    super();
  }

  override eq(other: NotationWidget): boolean {
    return other.src === this.src && other.sys === this.sys;
  }

  toDOM(): HTMLElement {
    const root = renderNotationBlock(parseNotationBlock(this.src, this.sys));
    root.classList.add("cn-inline");
    // A press on the grid must not move the editor's cursor or take its
    // focus; buttons still get their click, and the speed slider its drag.
    root.addEventListener("mousedown", (event) => {
      if (!(event.target instanceof Element && event.target.closest("input, select, label"))) {
        event.preventDefault();
      }
    });
    return root;
  }

  // Typing in a block patches its grid: only the rows that changed are new.
  override updateDOM(dom: HTMLElement): boolean {
    updateNotationBlock(dom, parseNotationBlock(this.src, this.sys));
    return true;
  }

  // The grid's buttons and slider handle their own events, and a click on the
  // grid leaves the cursor where it was.
  override ignoreEvent(): boolean {
    return true;
  }
}

function lintDecorations(state: EditorState): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  for (const mark of notationLintMarks(lines(state.doc))) {
    builder.add(mark.from, mark.to, Decoration.mark({ class: "cm-cn-bad", attributes: { title: mark.message } }));
  }
  return builder.finish();
}

function widgetDecorations(state: EditorState): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  for (const found of notationFences(lines(state.doc))) {
    builder.add(found.at, found.at, Decoration.widget({ widget: new NotationWidget(found.src, found.sys), block: true, side: 1 }));
  }
  return builder.finish();
}

function rescanningField(build: (state: EditorState) => DecorationSet): StateField<DecorationSet> {
  return StateField.define<DecorationSet>({
    create: build,
    update: (value, transaction) => (transaction.docChanged ? build(transaction.state) : value.map(transaction.changes)),
    provide: (field) => EditorView.decorations.from(field),
  });
}

/** Underlines the swaras of "carnatic" blocks that are unknown or outside the block's raga. */
export const notationLintField: Extension = rescanningField(lintDecorations);

/** Shows the live grid of every "carnatic" and "hindustani" block under its closing fence. */
export const notationWidgetField: Extension = rescanningField(widgetDecorations);
