import { history, isolateHistory, undo } from "@codemirror/commands";
import { EditorSelection, EditorState, type Extension, type TransactionSpec } from "@codemirror/state";
import { afterEach, expect, it, vi } from "vitest";
import {
  type ActionDeps,
  type AiAction,
  mapActionPlaces,
  replyStaysOneStep,
  runAiEditorAction,
  stopActions,
  stopActionsOfOtherNotes,
} from "../../../src/plugins/assistant/model";
import { fakeFrames } from "./fake-frames";

/**
 * A main editor over an editor state, with the plugin's listener: every
 * change stops the actions of other notes and maps the places of the rest.
 * Its frames come when the test calls `frame()`; `changes` counts the
 * transactions that changed the text.
 */
function fakePage(text: string, anchor: number, head = anchor, extensions: Extension = []) {
  const frames = fakeFrames();
  const page = {
    path: "/notes/a.md" as string | null,
    statuses: [] as string[],
    sent: [] as { system: string; user: string }[],
    state: EditorState.create({ doc: text, selection: EditorSelection.single(anchor, head), extensions }),
    onPiece: (_piece: string) => {},
    settle: undefined as { resolve: () => void; reject: (error: string) => void } | undefined,
    changes: 0,
    frame: () => frames.frame(),
    dispatch(spec: TransactionSpec) {
      const transaction = page.state.update(spec);
      page.state = transaction.state;
      if (transaction.docChanged) {
        page.changes += 1;
        stopActionsOfOtherNotes(page.path);
        mapActionPlaces(transaction.changes);
      }
    },
    /** Shows another note, as opening one does: the path first, then its text, then the note-open hooks. */
    showNote(path: string, text: string, beforeHooks = () => {}) {
      page.path = path;
      page.dispatch({ changes: { from: 0, to: page.state.doc.length, insert: text } });
      beforeHooks();
      page.statuses.push(`opened ${path}`);
      stopActions((status) => page.statuses.push(status));
    },
    get text() {
      return page.state.doc.toString();
    },
    deps(): ActionDeps {
      return {
        editor: () => ({ state: page.state, dispatch: page.dispatch, focus: () => {} }),
        currentPath: () => page.path,
        setStatus: (status) => page.statuses.push(status),
        ensureKey: () => Promise.resolve(true),
        stream: (system, user, onPiece) => {
          page.sent.push({ system, user });
          page.onPiece = onPiece;
          return new Promise<void>((resolve, reject) => {
            page.settle = { resolve, reject };
          });
        },
        frames: frames.clock,
        undo: { start: isolateHistory.of("before"), end: isolateHistory.of("after") },
      };
    },
  };
  return page;
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => {
  vi.useRealTimers();
  // A test that failed half-way leaves no action running into the next.
  stopActions(() => {});
});

/** Runs an action whose reply is `pieces`, then ends it as `end` says. */
async function act(page: ReturnType<typeof fakePage>, action: AiAction, pieces: string[], end: string | null = null) {
  const running = runAiEditorAction(action, page.deps());
  await flush();
  pieces.forEach((piece) => page.onPiece(piece));
  if (end === null) {
    page.settle?.resolve();
  } else {
    page.settle?.reject(end);
  }
  await running;
}

it("writes each action's reply at the place of the note it works on", async () => {
  const cases: {
    name: string;
    action: AiAction;
    text: string;
    anchor: number;
    head: number;
    pieces: string[];
    expected: string;
    status: string;
  }[] = [
    // Selected right to left: the head is the selection's start.
    { name: "summary at the head", action: "summarize", text: "Intro. Long text.", anchor: 17, head: 7, pieces: ["Short", "er."], expected: "Intro. \n\n> **Summary:** Shorter.\nLong text.", status: "AI summarize done" },
    { name: "summary of lines", action: "summarize", text: "a b", anchor: 0, head: 3, pieces: ["one\n", "two"], expected: "a b\n\n> **Summary:** one\ntwo\n", status: "AI summarize done" },
    { name: "rewrite", action: "rewrite", text: "x wordy words y", anchor: 2, head: 13, pieces: ["terse"], expected: "x terse y", status: "AI rewrite done" },
    { name: "rewrite without reply", action: "rewrite", text: "x wordy y", anchor: 2, head: 7, pieces: ["", ""], expected: "x wordy y", status: "AI returned nothing" },
    { name: "continue mid-line", action: "continue", text: "first line", anchor: 5, head: 5, pieces: ["more"], expected: "first\nmore line", status: "AI continue done" },
    { name: "continue on an empty line", action: "continue", text: "line\n", anchor: 5, head: 5, pieces: ["next"], expected: "line\nnext", status: "AI continue done" },
    { name: "continue at the start", action: "continue", text: "", anchor: 0, head: 0, pieces: ["Once"], expected: "Once", status: "AI continue done" },
    { name: "failure before a piece", action: "rewrite", text: "keep me", anchor: 0, head: 7, pieces: [], expected: "keep me", status: "AI error: claude error 401 Unauthorized: no" },
  ];
  for (const c of cases) {
    const page = fakePage(c.text, c.anchor, c.head);
    await act(page, c.action, c.pieces, c.name.startsWith("failure") ? "claude error 401 Unauthorized: no" : null);
    expect(page.text, c.name).toBe(c.expected);
    expect(page.statuses, c.name).toEqual([`AI ${c.action}…`, c.status]);
  }
});

it("writes what arrived within one frame as one change, and the rest when the reply ends", async () => {
  const page = fakePage("Start.", 6);
  const running = runAiEditorAction("continue", page.deps());
  await flush();
  page.onPiece(" One");
  page.onPiece("");
  page.onPiece(" two");
  expect(page.changes).toBe(0);
  page.frame();
  expect({ text: page.text, changes: page.changes, cursor: page.state.selection.main.head }).toEqual({ text: "Start.\n One two", changes: 1, cursor: 15 });
  // A frame with nothing new changes nothing.
  page.frame();
  expect(page.changes).toBe(1);
  page.onPiece(" three");
  page.onPiece(" four");
  page.frame();
  page.onPiece(" five.");
  page.settle?.resolve();
  await running;
  expect({ text: page.text, changes: page.changes, cursor: page.state.selection.main.head }).toEqual({
    text: "Start.\n One two three four five.",
    changes: 3,
    cursor: 32,
  });
  expect(page.statuses).toEqual(["AI continue…", "AI continue done"]);
});

it("undoes a whole reply in one step, however slowly it came and wherever the cursor went meanwhile", async () => {
  vi.useFakeTimers({ toFake: ["Date"] });
  const later = (ms: number) => vi.setSystemTime(Date.now() + ms);
  const page = fakePage("Draft", 5, 5, [history(), replyStaysOneStep]);
  const type = (text: string) => {
    const at = page.state.selection.main.head;
    page.dispatch({ changes: { from: at, insert: text }, selection: EditorSelection.cursor(at + text.length), userEvent: "input.type" });
  };
  const undoOnce = () => undo({ state: page.state, dispatch: (transaction) => (page.state = transaction.state) });

  // Typed just before the reply, where the reply goes.
  type(" text");
  const running = runAiEditorAction("continue", page.deps());
  await flush();
  page.onPiece("One");
  page.frame();
  // The provider pauses for longer than the history groups edits, and the cursor goes elsewhere.
  later(2_000);
  page.dispatch({ selection: EditorSelection.cursor(0) });
  later(2_000);
  page.onPiece(" two");
  page.frame();
  page.onPiece(" three");
  page.settle?.resolve();
  await running;
  // Typed just after the reply, where it ended.
  type("!");
  expect(page.text).toBe("Draft text\nOne two three!");

  const steps: string[] = [];
  while (undoOnce()) {
    steps.push(page.text);
  }
  expect(steps).toEqual(["Draft text\nOne two three", "Draft text", "Draft"]);
});

it("sends the selection, or the note's last 6,000 characters to continue it", async () => {
  const note = `${"x".repeat(7_000)}tail`;
  const page = fakePage(note, 0);
  await act(page, "continue", []);
  expect(page.sent[0]).toEqual({
    system: "You continue the user's writing naturally. Reply with only the continuation.",
    user: `Continue this note:\n\n${note.slice(-6_000)}`,
  });
  const selected = fakePage("a bc d", 2, 4);
  await act(selected, "summarize", []);
  expect(selected.sent[0]!.user).toBe("Summarize:\n\nbc");
  // Nothing selected (or only blanks): nothing is sent.
  for (const action of ["summarize", "rewrite"] as const) {
    const blank = fakePage("a   b", 1, 4);
    await runAiEditorAction(action, blank.deps());
    expect(blank.statuses).toEqual(["Select some text first."]);
    expect(blank.sent).toEqual([]);
  }
});

it("with no note open asks nothing and writes nothing: the editor would take no text", async () => {
  for (const action of ["summarize", "rewrite", "continue"] as const) {
    const page = fakePage("stray text", 0, 5);
    page.path = null;
    await runAiEditorAction(action, page.deps());
    expect(page.statuses).toEqual(["Open a note first."]);
    expect(page.sent).toEqual([]);
    expect(page.text).toBe("stray text");
  }
});

it("follows the user's edits while the reply streams in", async () => {
  // Before the first piece: text typed above moves the selection that rewrite replaces.
  const page = fakePage("line one\nold words\n", 9, 18);
  const running = runAiEditorAction("rewrite", page.deps());
  await flush();
  page.dispatch({ changes: { from: 0, insert: "# Title\n" } });
  page.onPiece("new");
  page.frame();
  // Between pieces: text typed above and below, and at the end of the line.
  page.dispatch({ changes: { from: 0, insert: ">" } });
  page.dispatch({ changes: { from: page.text.length, insert: "\nfooter" } });
  page.onPiece(" words");
  page.settle?.resolve();
  await running;
  expect(page.text).toBe("># Title\nline one\nnew words\n\nfooter");
  expect(page.state.selection.main.head).toBe(page.text.indexOf("\n\nfooter"));

  // The text around the insertion point deleted: the reply goes on where the deletion was, never past the end.
  const cut = fakePage("abc", 3);
  const continuing = runAiEditorAction("continue", cut.deps());
  await flush();
  cut.onPiece("1");
  cut.frame();
  cut.dispatch({ changes: { from: 0, to: cut.text.length } });
  cut.onPiece("2");
  cut.settle?.resolve();
  await continuing;
  expect(cut.text).toBe("2");
});

it("stops once the editor shows another note, leaving that note alone", async () => {
  const page = fakePage("note A", 6);
  const running = runAiEditorAction("continue", page.deps());
  await flush();
  page.onPiece(" one");
  page.frame();
  // Arrived, but not written before the switch: it never reaches the other note,
  // and a frame between the note shown and its opening's report says nothing yet.
  page.onPiece(" waiting");
  page.showNote("/notes/b.md", "note B", () => page.frame());
  await flush();
  page.onPiece(" two");
  page.settle?.resolve();
  await running;
  expect(page.text).toBe("note B");
  expect(page.statuses).toEqual(["AI continue…", "opened /notes/b.md", "AI continue stopped: its note is no longer shown"]);

  // The same note read again stops it too; so does a note closed.
  for (const next of [{ path: "/notes/a.md" }, { path: null }]) {
    const again = fakePage("note A", 0, 6);
    const action = runAiEditorAction("summarize", again.deps());
    await flush();
    if (next.path === null) {
      again.path = null;
      again.dispatch({ changes: { from: 0, to: again.text.length } });
    } else {
      again.showNote(next.path, "note A");
    }
    again.onPiece("late");
    again.settle?.reject("late failure");
    await action;
    expect(again.statuses.at(-1)).toBe("AI summarize stopped: its note is no longer shown");
    expect(again.text).not.toContain("late");
  }
});
