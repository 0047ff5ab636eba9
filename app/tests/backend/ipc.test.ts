import { afterEach, describe, expect, it, vi } from "vitest";
import {
  type Envelope, type Push, type RequestText, type Transport, bridgeTransport, createIpc, errorText, webViewTransport,
} from "../../src/backend/ipc";

/** A server-sent event stream's body, sent in the chunks given (text cut anywhere). */
function eventStream(chunks: string[], end = true): Response {
  const body = new ReadableStream<Uint8Array>({
    start(controller) {
      for (const chunk of chunks) {
        controller.enqueue(new TextEncoder().encode(chunk));
      }
      if (end) {
        controller.close();
      }
    },
  });
  return new Response(body, { headers: { "Content-Type": "text/event-stream" } });
}

const push = (channel: number, message: string) => `data: ${JSON.stringify({ channel, message })}\n\n`;

// A transport whose answers and pushes the test hands out by hand.
class FakeShell implements Transport {
  sent: { cmd: string; args: Record<string, unknown> }[] = [];
  texts: RequestText[] = [];
  answers: ((envelope: Envelope) => void)[] = [];
  receive: (push: Push) => void = () => undefined;

  send(request: RequestText): Promise<Envelope> {
    this.texts.push(request);
    const text = typeof request === "string" ? request : new TextDecoder().decode(request);
    this.sent.push(JSON.parse(text) as { cmd: string; args: Record<string, unknown> });
    return new Promise((resolve) => this.answers.push(resolve));
  }
  connect(receive: (push: Push) => void): Promise<void> {
    this.receive = receive;
    return Promise.resolve();
  }
  /** Answers the oldest open request. */
  answer(envelope: Envelope): void {
    this.answers.shift()!(envelope);
  }
}

const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("invoke", () => {
  it("sends {cmd, args} and resolves with the value, null when there is none", async () => {
    const shell = new FakeShell();
    const ipc = createIpc(shell, 100);
    const first = ipc.invoke("load_document", { path: "/a.md" });
    const second = ipc.invoke("stop_audio");
    await tick();
    expect(shell.sent).toEqual([
      { cmd: "load_document", args: { path: "/a.md" } },
      { cmd: "stop_audio", args: {} },
    ]);
    shell.answer({ ok: true, value: "text" });
    shell.answer({ ok: true });
    await expect(first).resolves.toBe("text");
    await expect(second).resolves.toBeNull();
  });

  it("rejects with the back end's error string unchanged", async () => {
    const shell = new FakeShell();
    const ipc = createIpc(shell, 100);
    const call = ipc.invoke("nope");
    await tick();
    shell.answer({ ok: false, error: "Command nope not found" });
    await expect(call).rejects.toBe("Command nope not found");
  });

  it("rejects with a text when the transport fails", async () => {
    const ipc = createIpc(
      { send: () => Promise.reject(new Error("connection refused")), connect: () => Promise.resolve() },
      100,
    );
    await expect(ipc.invoke("x")).rejects.toBe("connection refused");
  });
});

describe("prepared requests", () => {
  it("are written once and sent as they are, as often as asked, each answered on its own", async () => {
    const shell = new FakeShell();
    const ipc = createIpc(shell, 1);
    const request = ipc.prepare("play_audio_bg", { bytes: Uint8Array.of(0, 1, 255) });
    const first = ipc.send(request);
    const second = ipc.send(request);
    await tick();
    expect(shell.sent).toEqual([
      { cmd: "play_audio_bg", args: { bytes: [0, 1, 255] } },
      { cmd: "play_audio_bg", args: { bytes: [0, 1, 255] } },
    ]);
    // The very text written at preparation both times, not a new one.
    expect(shell.texts[0]).toBe(request.text);
    expect(shell.texts[1]).toBe(request.text);
    shell.answer({ ok: true, value: null });
    shell.answer({ ok: false, error: "audio thread stopped" });
    await expect(first).resolves.toBeNull();
    await expect(second).rejects.toBe("audio thread stopped");
  });
});

describe("transports", () => {
  afterEach(() => void vi.unstubAllGlobals());
  const clip = Uint8Array.of(82, 73, 70, 70, 0, 255);
  const expected = '{"cmd":"play_audio","args":{"bytes":[82,73,70,70,0,255]}}';

  it("the window takes a request as one string, made once when the request is written", async () => {
    const posted: unknown[] = [];
    const transport = webViewTransport({
      postMessage: (message) => {
        posted.push(message);
        return Promise.resolve('{"ok":true,"value":null}');
      },
    });
    const ipc = createIpc(transport, 1);
    const request = ipc.prepare("play_audio", { bytes: clip });
    expect(request.text).toBe(expected);
    await expect(ipc.send(request)).resolves.toBeNull();
    await expect(ipc.invoke("play_audio", { bytes: clip })).resolves.toBeNull();
    expect(posted).toEqual([expected, expected]);
  });

  it("the web mode posts the written bytes as they are", async () => {
    const bodies: unknown[] = [];
    vi.stubGlobal("fetch", async (_url: URL, init: { body: unknown }) => {
      bodies.push(init.body);
      return new Response('{"ok":true,"value":null}');
    });
    const ipc = createIpc({ ...bridgeTransport("http://127.0.0.1:1/"), connect: () => Promise.resolve() }, 1);
    const request = ipc.prepare("play_audio", { bytes: clip });
    await expect(ipc.send(request)).resolves.toBeNull();
    expect(bodies[0]).toBe(request.text);
    expect(new TextDecoder().decode(bodies[0] as Uint8Array)).toBe(expected);
  });
});

describe("channels", () => {
  it("hold the answer until every message sent before it has arrived", async () => {
    const shell = new FakeShell();
    const ipc = createIpc(shell, 7);
    const pieces: string[] = [];
    const channel = ipc.channel<string>((piece) => pieces.push(piece));
    let settled = false;
    const call = ipc.invoke("ai_chat_stream", { onChunk: channel }).then((value) => {
      settled = true;
      return { value, pieces: [...pieces] };
    });
    await tick();
    expect(shell.sent[0]!.args.onChunk).toBe("__CHANNEL__:7");
    // The answer overtakes the messages (two connections in the bridge).
    shell.answer({ ok: true, value: null, channels: { "7": 2 } });
    shell.receive({ channel: 7, message: "Hel" });
    await tick();
    expect(settled).toBe(false);
    shell.receive({ channel: 99, message: "someone else's" });
    shell.receive({ channel: 7, message: "lo" });
    await expect(call).resolves.toEqual({ value: null, pieces: ["Hel", "lo"] });
    // Nothing arrives after the answer.
    shell.receive({ channel: 7, message: "late" });
    expect(pieces).toEqual(["Hel", "lo"]);
  });

  it("deliver what came before a failing answer, then reject", async () => {
    const shell = new FakeShell();
    const ipc = createIpc(shell, 1);
    const pieces: string[] = [];
    const call = ipc.invoke("ai_chat_stream", { onChunk: ipc.channel<string>((piece) => pieces.push(piece)) });
    await tick();
    shell.receive({ channel: 1, message: "partial" });
    shell.answer({ ok: false, error: "ollama error 500", channels: { "1": 1 } });
    await expect(call).rejects.toBe("ollama error 500");
    expect(pieces).toEqual(["partial"]);
  });
});

describe("events", () => {
  it("reach only the handlers the shell names, until unlistened", async () => {
    const shell = new FakeShell();
    const ipc = createIpc(shell, 50);
    const heard: string[] = [];
    const listening = ipc.listen<string>("open-file", (path) => heard.push(`a ${path}`));
    await tick();
    expect(shell.sent[0]).toEqual({ cmd: "plugin:event|listen", args: { event: "open-file", handler: 50 } });
    // An event may come before the answer: the handler is already in place.
    shell.receive({ event: "open-file", payload: "/x.md", listeners: [50] });
    shell.answer({ ok: true, value: 3 });
    const stop = await listening;
    const other = ipc.listen<string>("open-file", (path) => heard.push(`b ${path}`));
    await tick();
    shell.answer({ ok: true, value: 4 });
    await other;
    shell.receive({ event: "open-file", payload: "/y.md", listeners: [51, 50] });
    shell.receive({ event: "open-file", payload: "/z.md", listeners: [999] });
    expect(heard).toEqual(["a /x.md", "b /y.md", "a /y.md"]);

    const stopping = stop();
    await tick();
    expect(shell.sent.at(-1)).toEqual({ cmd: "plugin:event|unlisten", args: { event: "open-file", eventId: 3 } });
    shell.answer({ ok: true, value: null });
    await stopping;
    shell.receive({ event: "open-file", payload: "/w.md", listeners: [50, 51] });
    expect(heard.at(-1)).toBe("b /w.md");
  });

  it("a handler that throws does not stop the others", async () => {
    const shell = new FakeShell();
    const ipc = createIpc(shell, 1);
    const heard: unknown[] = [];
    const first = ipc.listen("menu:about", () => {
      throw new Error("broken");
    });
    await tick();
    shell.answer({ ok: true, value: 1 });
    await first;
    const second = ipc.listen("menu:about", (payload) => heard.push(payload));
    await tick();
    shell.answer({ ok: true, value: 2 });
    await second;
    const quiet = console.error;
    console.error = () => undefined;
    try {
      shell.receive({ event: "menu:about", payload: null, listeners: [1, 2] });
    } finally {
      console.error = quiet;
    }
    expect(heard).toEqual([null]);
  });

  it("a refused listen leaves no handler behind", async () => {
    const shell = new FakeShell();
    const ipc = createIpc(shell, 5);
    const heard: unknown[] = [];
    const listening = ipc.listen("bad name", (payload) => heard.push(payload));
    await tick();
    shell.answer({ ok: false, error: "invalid args `event` for command `listen`: ..." });
    await expect(listening).rejects.toMatch(/^invalid args/);
    shell.receive({ event: "bad name", payload: 1, listeners: [5] });
    expect(heard).toEqual([]);
  });
});

describe("the web mode's event stream", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  /** Connects the bridge's transport to the streams `fetch` answers, one per opening; answers the pushes received. */
  async function connect(...streams: Response[]) {
    const opened: string[] = [];
    vi.stubGlobal("fetch", async (url: URL) => {
      opened.push(url.pathname);
      return streams.shift() ?? eventStream([], false);
    });
    const received: Push[] = [];
    await bridgeTransport("http://127.0.0.1:1/").connect((pushed) => received.push(pushed));
    return { received, opened };
  }

  it("hands on each event in order, whole however the network cut it, and goes on after a failing receiver", async () => {
    const text = [push(1, "Hel"), push(1, "lo 😀"), `data:${JSON.stringify({ event: "menu:about", payload: null, listeners: [3] })}\n\n`].join("");
    const bytes = new TextEncoder().encode(text);
    // Cut inside the first field's name, through the emoji's bytes, and between a blank line's two line feeds.
    const cuts = [3, bytes.indexOf(0xf0) + 2, new TextEncoder().encode(push(1, "Hel") + push(1, "lo 😀")).length - 1];
    const chunks = [0, ...cuts].map((start, index) => bytes.slice(start, [...cuts, bytes.length][index]));
    vi.stubGlobal("fetch", async () => new Response(new ReadableStream({ start: (c) => (chunks.forEach((chunk) => c.enqueue(chunk)), c.close()) })));
    const received: Push[] = [];
    const quiet = console.error;
    console.error = () => {};
    try {
      await bridgeTransport("http://127.0.0.1:1/").connect((pushed) => {
        received.push(pushed);
        if (received.length === 1) {
          throw new Error("a receiver failed");
        }
      });
      await expect.poll(() => received.length).toBe(3);
    } finally {
      console.error = quiet;
    }
    expect(received).toEqual([
      { channel: 1, message: "Hel" },
      { channel: 1, message: "lo 😀" },
      { event: "menu:about", payload: null, listeners: [3] },
    ]);
  });

  it("lets the page run between the events of a burst that arrived at once", async () => {
    const count = 3000;
    vi.stubGlobal("fetch", async () => eventStream([Array.from({ length: count }, (_, index) => push(1, String(index))).join("")], false));
    const received: Push[] = [];
    // A timer set as the first push arrives, and how many had arrived when it ran.
    let seenByTimer = -1;
    // Awaited, not polled for a fixed time: on a busy machine the burst takes longer.
    let allReceived = (): void => undefined;
    const all = new Promise<void>((resolve) => (allReceived = resolve));
    await bridgeTransport("http://127.0.0.1:1/").connect((pushed) => {
      if (received.length === 0) {
        setTimeout(() => (seenByTimer = received.length), 0);
      }
      received.push(pushed);
      // Each push takes a moment, as drawing it would.
      const until = performance.now() + 0.05;
      while (performance.now() < until) {
        // waiting
      }
      if (received.length === count) {
        allReceived();
      }
    });
    await all;
    expect(received).toHaveLength(count);
    expect(seenByTimer).toBeGreaterThan(0);
    expect(seenByTimer).toBeLessThan(count);
  });

  it("opens a lost stream again, and refuses a first answer that is no stream", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout"] });
    const { received, opened } = await connect(eventStream([push(1, "before")]), eventStream([push(1, "after")], false));
    await vi.advanceTimersByTimeAsync(0);
    expect(received).toEqual([{ channel: 1, message: "before" }]);
    await vi.advanceTimersByTimeAsync(1000);
    expect(opened).toEqual(["/events", "/events"]);
    expect(received).toEqual([
      { channel: 1, message: "before" },
      { channel: 1, message: "after" },
    ]);
    vi.stubGlobal("fetch", async () => new Response("forbidden: missing or wrong token", { status: 403 }));
    await expect(bridgeTransport("http://127.0.0.1:1/").connect(() => {})).rejects.toThrow("the back end's event stream closed");
  });
});

describe("errorText", () => {
  it.each([
    ["vault is locked", "vault is locked"],
    [new Error("boom"), "boom"],
    [{ code: 1 }, '{"code":1}'],
    [undefined, "undefined"],
  ])("%o gives %s", (error, text) => {
    expect(errorText(error)).toBe(text);
  });
});
