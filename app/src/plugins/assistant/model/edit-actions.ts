// The editor actions: summarise or rewrite the selection, or continue the
// note, with the reply written into the main editor as it arrives: what
// arrived since the last frame goes in as one change, and the whole reply is
// one step of the undo history.
//
// A running action keeps its places (the selection as read, then the
// insertion point) mapped through every change of the editor, the user's own
// edits included, so a piece always lands where the reply stands now. The
// action stops once the editor shows another note.

import {
  type Annotation,
  type ChangeDesc,
  EditorSelection,
  EditorState,
  Transaction,
  type TransactionSpec,
} from "@codemirror/state";
import { strings } from "../strings";
import { type FrameClock, frameBatch } from "./frames";

/** The three actions. */
export type AiAction = "summarize" | "rewrite" | "continue";

/** How much of the note's end, in UTF-16 code units, continue sends. */
export const CONTINUE_CONTEXT = 6_000;

/** The label that starts a summary's block quote. */
export const SUMMARY_LABEL = "> **Summary:** ";

const prompts: Record<AiAction, { system: string; user: string }> = {
  summarize: {
    system: "You summarize clinical/technical prose. Reply with only the summary, no preamble.",
    user: "Summarize:",
  },
  rewrite: {
    system: "You rewrite text to be clearer and more concise. Reply with only the rewritten text.",
    user: "Rewrite:",
  },
  continue: {
    system: "You continue the user's writing naturally. Reply with only the continuation.",
    user: "Continue this note:",
  },
};

/** The system text and the one user message of an action. */
export function actionPrompt(action: AiAction, selected: string, whole: string): { system: string; user: string } {
  const { system, user } = prompts[action];
  const body = action === "continue" ? whole.slice(-CONTINUE_CONTEXT) : selected;
  return { system, user: `${user}\n\n${body}` };
}

/** What an action needs of the main editor; the editor view has all of it. */
export interface EditorLike {
  readonly state: EditorState;
  dispatch(spec: TransactionSpec): void;
  focus(): void;
}

/** One running action and its places, mapped through the editor's changes. */
interface ActionRun {
  action: AiAction;
  /** The note shown when the action started. */
  path: string | null;
  from: number;
  to: number;
  head: number;
  /** Where the next piece goes, once the first has been written. */
  at: number | null;
  /** The time of the reply's first change, which its later changes carry too. */
  time: number;
  stopped: boolean;
}

const running = new Set<ActionRun>();

/**
 * Maps the places of every running action through a change of the editor's
 * text. Text inserted at the insertion point comes before it (the reply's own
 * pieces advance it so); the selection keeps out what is typed at its edges.
 */
export function mapActionPlaces(changes: ChangeDesc): void {
  for (const run of running) {
    const from = changes.mapPos(run.from, 1);
    run.to = Math.max(from, changes.mapPos(run.to, -1));
    run.from = from;
    run.head = changes.mapPos(run.head, 1);
    run.at = run.at === null ? null : changes.mapPos(run.at, 1);
  }
}

/**
 * Stops every running action: the editor shows another note now (or the same
 * one read again). Each stopped action is reported once, after the shell's
 * own report of the note it shows, which comes in the same turn.
 */
export function stopActions(setStatus: (text: string) => void): void {
  for (const run of running) {
    stop(run);
  }
  for (const run of stopped) {
    void Promise.resolve().then(() => report(run, setStatus));
  }
}

/**
 * Stops the running actions of notes other than the one the editor shows;
 * they are reported when the note-open hooks run, or else by their next
 * piece or their end.
 */
export function stopActionsOfOtherNotes(currentPath: string | null): void {
  for (const run of running) {
    if (run.path !== currentPath) {
      stop(run);
    }
  }
}

// Stopped actions not yet reported.
const stopped = new Set<ActionRun>();

function stop(run: ActionRun): void {
  running.delete(run);
  run.stopped = true;
  stopped.add(run);
}

function report(run: ActionRun, setStatus: (text: string) => void): void {
  if (stopped.delete(run)) {
    setStatus(strings.stopped(run.action));
  }
}

/**
 * While a reply is being written, the user's cursor moves stay out of the
 * undo history: the history starts a new step after a cursor move, which
 * would cut the reply in two. Edits are recorded as ever.
 */
export const replyStaysOneStep = EditorState.transactionExtender.of((transaction) =>
  transaction.selection !== undefined && !transaction.docChanged && [...running].some((run) => run.at !== null)
    ? { annotations: Transaction.addToHistory.of(false) }
    : null,
);

/** How the editor's undo history is told where a reply starts and ends. */
export interface UndoMarks {
  /** On the reply's first change: it begins a step of its own. */
  start: Annotation<unknown>;
  /** After the reply's last change: the next edit begins a new step. */
  end: Annotation<unknown>;
}

/** What an action needs of the page. */
export interface ActionDeps {
  editor(): EditorLike;
  currentPath(): string | null;
  setStatus(text: string): void;
  /** Whether a request to the chosen provider may go ahead. */
  ensureKey(): Promise<boolean>;
  /** Streams the reply to one message; each piece to `onPiece`. Rejects with the failure's text. */
  stream(system: string, user: string, onPiece: (piece: string) => void): Promise<void>;
  /** The frames the reply is written by. */
  frames: FrameClock;
  undo: UndoMarks;
}

/** The text that goes before the first piece, and where both go. */
function firstPlace(run: ActionRun, state: EditorState): { from: number; to: number; prefix: string } {
  switch (run.action) {
    case "rewrite":
      return { from: run.from, to: run.to, prefix: "" };
    case "continue": {
      const lineFeed = run.head > 0 && state.sliceDoc(run.head - 1, run.head) !== "\n";
      return { from: run.head, to: run.head, prefix: lineFeed ? "\n" : "" };
    }
    case "summarize":
      return { from: run.head, to: run.head, prefix: `\n\n${SUMMARY_LABEL}` };
  }
}

/**
 * Writes text of the reply: the pieces of one frame, in one change that
 * moves the cursor after them and scrolls them into view. Every change of a
 * reply carries the time of its first, so that a pause of the stream longer
 * than the history's grouping delay never splits the reply's undo step.
 */
function writeText(run: ActionRun, editor: EditorLike, text: string, undo: UndoMarks): void {
  const { state } = editor;
  if (run.at === null) {
    // The first text prepares the place: the selection goes (rewrite), or a
    // line feed or the summary's label comes first.
    const { from, to, prefix } = firstPlace(run, state);
    const insert = state.toText(prefix + text);
    run.time = Date.now();
    editor.dispatch({
      changes: { from, to, insert },
      selection: EditorSelection.cursor(from + insert.length),
      scrollIntoView: true,
      annotations: [undo.start, Transaction.time.of(run.time)],
    });
    run.at = from + insert.length;
  } else {
    const insert = state.toText(text);
    const at = run.at;
    // Mapping moves the insertion point past the text.
    editor.dispatch({
      changes: { from: at, insert },
      selection: EditorSelection.cursor(at + insert.length),
      scrollIntoView: true,
      annotations: Transaction.time.of(run.time),
    });
  }
}

/**
 * Runs an action on the main editor's selection or note: asks the chosen
 * provider and writes the reply in as it arrives, once per frame. Reports in
 * the status line how it went.
 */
export async function runAiEditorAction(action: AiAction, deps: ActionDeps): Promise<void> {
  // With no note open the editor takes no text: the reply would go nowhere.
  if (deps.currentPath() === null) {
    deps.setStatus(strings.openNoteFirst);
    return;
  }
  const editor = deps.editor();
  const { state } = editor;
  const { from, to, head } = state.selection.main;
  const selected = state.sliceDoc(from, to);
  if (action !== "continue" && selected.trim() === "") {
    deps.setStatus(strings.selectFirst);
    return;
  }
  const { system, user } = actionPrompt(action, selected, state.doc.toString());
  const run: ActionRun = { action, path: deps.currentPath(), from, to, head, at: null, time: 0, stopped: false };
  // From here on the places follow the edits, also while a key is asked for.
  running.add(run);
  // Text for the note only: the action stops once the editor shows another note.
  const leftItsNote = (): boolean => {
    if (!run.stopped && deps.currentPath() !== run.path) {
      stop(run);
    }
    return run.stopped;
  };
  try {
    if (!(await deps.ensureKey()) || run.stopped) {
      stopped.delete(run);
      return;
    }
    deps.setStatus(strings.running(action));
    editor.focus();
    const pieces = frameBatch(deps.frames, (text) => {
      // The stop is reported by the next piece, the end, or the opening of
      // that note, after the opening's own report: a frame can come between
      // the note shown and that report.
      if (!leftItsNote()) {
        writeText(run, deps.editor(), text, deps.undo);
      }
    });
    let failure: string | undefined;
    try {
      await deps.stream(system, user, (piece) => {
        if (piece === "" && !run.stopped) {
          return;
        }
        if (leftItsNote()) {
          report(run, deps.setStatus);
          pieces.drop();
        } else {
          pieces.add(piece);
        }
      });
    } catch (error) {
      failure = String(error);
    }
    // What arrived before the end, or before a failure, is written now.
    pieces.flush();
    if (run.stopped) {
      report(run, deps.setStatus);
      return;
    }
    if (run.at !== null) {
      if (failure === undefined && action === "summarize") {
        deps.editor().dispatch({ changes: { from: run.at, insert: "\n" }, annotations: Transaction.time.of(run.time) });
      }
      deps.editor().dispatch({ annotations: deps.undo.end });
    }
    if (failure !== undefined) {
      deps.setStatus(strings.failed(failure));
      return;
    }
    deps.setStatus(run.at !== null ? strings.done(action) : strings.nothing);
  } finally {
    running.delete(run);
  }
}
