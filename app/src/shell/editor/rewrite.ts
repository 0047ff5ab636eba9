// A part of a note rewritten by the page while the user edits it: a step of
// the editor's undo history of its own.

import { isolateHistory } from "@codemirror/commands";
import type { EditorState, TransactionSpec } from "@codemirror/state";
import { lineReplacements } from "../../lib";

/**
 * The transaction that makes the text `text` by changing only the lines that
 * differ, as one step of the undo history of its own: undoing it takes back
 * exactly this change, and no edit before or after joins it. Used when the
 * page rewrites part of a note the editor holds (its tags, status or pin),
 * so that the cursor and what was typed elsewhere stay where they were.
 */
export function rewriteSpec(state: EditorState, text: string): TransactionSpec {
  return { changes: lineReplacements(state.doc.toString(), state.toText(text).toString()), annotations: isolateHistory.of("full") };
}
