// Markdown shown almost as it reads: the markup characters are hidden on
// every line that holds no part of a selection, and come back on the lines
// being edited. The hidden ranges are atomic, so the cursor and deletions
// step over each as one unit.

import { syntaxTree } from "@codemirror/language";
import type { EditorState, Range } from "@codemirror/state";
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";

const hide = Decoration.replace({});

/** The line numbers that hold a part of any selection range (a cursor counts). */
function activeLines(state: EditorState): Set<number> {
  const lines = new Set<number>();
  for (const range of state.selection.ranges) {
    const first = state.doc.lineAt(range.from).number;
    const last = state.doc.lineAt(range.to).number;
    for (let line = first; line <= last; line += 1) {
      lines.add(line);
    }
  }
  return lines;
}

/** The ranges of markup to hide in the given (visible) parts of the text. */
export function hiddenMarkupRanges(state: EditorState, visible: readonly { from: number; to: number }[]): { from: number; to: number }[] {
  const doc = state.doc;
  const candidates: { from: number; to: number }[] = [];
  const tree = syntaxTree(state);
  for (const { from, to } of visible) {
    tree.iterate({
      from,
      to,
      enter(node) {
        switch (node.name) {
          case "HeaderMark": {
            const after = doc.sliceString(node.to, node.to + 1);
            candidates.push({ from: node.from, to: after === " " ? node.to + 1 : node.to });
            break;
          }
          case "EmphasisMark":
          case "StrikethroughMark":
            candidates.push({ from: node.from, to: node.to });
            break;
          case "CodeMark":
            if (node.node.parent?.name === "InlineCode") {
              candidates.push({ from: node.from, to: node.to });
            }
            break;
          case "Link": {
            const text = doc.sliceString(node.from, node.to);
            const close = text.indexOf("]");
            // A link with empty text stays as written: hidden, it would leave nothing to see (nor a problem marked on it).
            if (!text.startsWith("[") || close < 2) {
              break;
            }
            // The inner pair of a wiki link, [[target]] or [[target|label]], is not a link of its own: hiding it
            // would leave the outer pair standing alone, so the wiki link is shown as written.
            const wiki =
              close === text.length - 1 && node.from > 0 && doc.sliceString(node.from - 1, node.from) === "[" && doc.sliceString(node.to, node.to + 1) === "]";
            if (!wiki) {
              candidates.push({ from: node.from, to: node.from + 1 }, { from: node.from + close, to: node.to });
            }
            break;
          }
        }
      },
    });
  }
  const active = activeLines(state);
  return candidates
    .filter((range) => range.to > range.from && !active.has(doc.lineAt(range.from).number))
    .sort((a, b) => a.from - b.from || a.to - b.to);
}

function decorations(view: EditorView): DecorationSet {
  const ranges: Range<Decoration>[] = [];
  let last = -1;
  for (const range of hiddenMarkupRanges(view.state, view.visibleRanges)) {
    // Replacements may not overlap; a range inside the one before is already hidden.
    if (range.from >= last) {
      ranges.push(hide.range(range.from, range.to));
      last = range.to;
    }
  }
  return Decoration.set(ranges);
}

/** Hides the markup of the lines not being edited. */
export const hiddenMarkup = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;

    constructor(view: EditorView) {
      this.decorations = decorations(view);
    }

    update(update: ViewUpdate): void {
      if (update.docChanged || update.viewportChanged || update.selectionSet) {
        this.decorations = decorations(update.view);
      }
    }
  },
  {
    decorations: (plugin) => plugin.decorations,
    provide: (plugin) => EditorView.atomicRanges.of((view) => view.plugin(plugin)?.decorations ?? Decoration.none),
  },
);
