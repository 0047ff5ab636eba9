import { beforeEach, expect, it } from "vitest";
import {
  type ChatDeps,
  type ChatRequest,
  aiSession,
  resetAiSession,
  sendChatTurn,
  setDraft,
  setIncludeNote,
} from "../../../src/plugins/assistant/model";
import { fakeFrames } from "./fake-frames";

/** A stream the test drives: the request it got, its pieces and how it ends. */
function fakeStream() {
  const requests: ChatRequest[] = [];
  let onPiece: (piece: string) => void = () => {};
  let settle: { resolve: () => void; reject: (error: string) => void } | undefined;
  return {
    requests,
    piece: (text: string) => onPiece(text),
    end: () => settle?.resolve(),
    fail: (error: string) => settle?.reject(error),
    stream: (request: ChatRequest, piece: (text: string) => void) => {
      requests.push(request);
      onPiece = piece;
      return new Promise<void>((resolve, reject) => {
        settle = { resolve, reject };
      });
    },
  };
}

function deps(stream: ReturnType<typeof fakeStream>, overrides: Partial<ChatDeps> = {}): ChatDeps & { drawn: string[][] } {
  const drawn: string[][] = [];
  return {
    drawn,
    ready: () => true,
    ensureKey: () => Promise.resolve(true),
    apiKey: () => null,
    noteText: () => "",
    stream: stream.stream,
    changed: () => drawn.push(aiSession().history.map((entry) => `${entry.role}:${entry.content}`)),
    grew: () => {},
    frames: fakeFrames().clock,
    ...overrides,
  };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeEach(resetAiSession);

it("streams a reply into its entry and sends the whole conversation without error entries", async () => {
  const stream = fakeStream();
  const frames = fakeFrames();
  // Each drawing: the text appended to the bubble, and the reply so far.
  const grown: [string, string][] = [];
  setDraft("Hello");
  const turn = sendChatTurn("Hello", deps(stream, { frames: frames.clock, grew: (reply, added) => grown.push([added, reply.content]) }));
  await flush();
  expect(aiSession().draft).toBe("");
  expect(aiSession().busy).toBe(true);
  // An empty piece is no text, and waits for no frame.
  stream.piece("");
  expect(frames.asked).toBe(0);
  // The pieces of one frame are drawn once, with one append to the bubble.
  stream.piece("Hi");
  stream.piece(" the");
  stream.piece("re");
  expect(grown).toEqual([]);
  expect(frames.asked).toBe(1);
  frames.frame();
  expect(grown).toEqual([["Hi there", "Hi there"]]);
  // What arrives after the last frame is drawn when the stream ends, without waiting for a frame.
  stream.piece(",");
  stream.piece(" you");
  stream.end();
  expect(await turn).toBe(true);
  expect(frames.asked).toBe(0);
  expect(grown).toEqual([
    ["Hi there", "Hi there"],
    [", you", "Hi there, you"],
  ]);
  expect(aiSession().busy).toBe(false);
  expect(aiSession().history).toEqual([
    { role: "user", content: "Hello" },
    { role: "assistant", content: "Hi there, you" },
  ]);
  expect(stream.requests[0]).toMatchObject({ provider: "ollama", model: "llama3.1:8b", system: null, messages: [{ role: "user", content: "Hello" }] });

  // A failed turn leaves an error entry in place of its reply, the text it had
  // received and not drawn yet dropped with it; the next turn sends both user
  // messages with no assistant message between them.
  const failing = sendChatTurn("Again?", deps(stream, { frames: frames.clock, grew: (reply, added) => grown.push([added, reply.content]) }));
  await flush();
  stream.piece("partial");
  stream.fail("ollama error 500 Internal Server Error: boom");
  await failing;
  expect(frames.asked).toBe(0);
  expect(grown).toHaveLength(2);
  expect(aiSession().history.slice(2)).toEqual([
    { role: "user", content: "Again?" },
    { role: "error", content: "ollama error 500 Internal Server Error: boom" },
  ]);
  const third = sendChatTurn("Third", deps(stream));
  await flush();
  stream.end();
  await third;
  expect(stream.requests[2]!.messages).toEqual([
    { role: "user", content: "Hello" },
    { role: "assistant", content: "Hi there, you" },
    { role: "user", content: "Again?" },
    { role: "user", content: "Third" },
  ]);
  // A reply without text says so, and is sent back as said.
  expect(aiSession().history.at(-1)).toEqual({ role: "assistant", content: "(empty response)" });
});

it("leaves the typed text in the input box when the turn does not start", async () => {
  const stream = fakeStream();
  setDraft("keep me");
  // No key to be had (a cancelled prompt, no folder open).
  expect(await sendChatTurn("keep me", deps(stream, { ensureKey: () => Promise.resolve(false) }))).toBe(false);
  // Not registered yet, or blank.
  expect(await sendChatTurn("keep me", deps(stream, { ready: () => false }))).toBe(false);
  expect(await sendChatTurn("  \n ", deps(stream))).toBe(false);
  expect(aiSession().draft).toBe("keep me");
  expect(aiSession().history).toEqual([]);
  expect(stream.requests).toEqual([]);

  // While a turn runs, another send is refused and what was typed stays.
  const first = sendChatTurn("first", deps(stream));
  await flush();
  setDraft("typed meanwhile");
  expect(await sendChatTurn("typed meanwhile", deps(stream))).toBe(false);
  stream.piece("ok");
  stream.end();
  await first;
  expect(aiSession().draft).toBe("typed meanwhile");
  expect(stream.requests).toHaveLength(1);
});

it("sends the note's start as context when asked to, and nothing for a blank note", async () => {
  const stream = fakeStream();
  const run = async (note: string) => {
    const turn = sendChatTurn("Q", deps(stream, { noteText: () => note }));
    await flush();
    stream.end();
    await turn;
    return stream.requests.at(-1)!.system;
  };
  expect(await run("# Note")).toBeNull();
  setIncludeNote(true);
  expect(await run("# Note\nbody")).toBe('The user is working on this note. Use it as context when relevant:\n\n"""\n# Note\nbody\n"""');
  expect(await run(" \n\t")).toBeNull();
  // Cut at 24,000 code units, through an emoji's surrogate pair.
  const long = `${"a".repeat(23_999)}😀 after`;
  const system = (await run(long))!;
  expect(system).toContain(`${"a".repeat(23_999)}\ud83d\n"""`);
  expect(system).not.toContain("after");
});
