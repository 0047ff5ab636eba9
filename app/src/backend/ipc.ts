// The transport to the back end: requests out, answers, channel messages and
// events back. Nothing else of the page touches it; the typed functions of
// commands.ts, dialogs.ts and events.ts are built on it, and none of their
// callers knows which transport carries a call.
//
// The contract, the same in the window and against `orlumi-bridge --serve`:
// - a request is the JSON text of {cmd, args} (byte arrays written directly,
//   see request-text.ts); its answer is an envelope
//   {ok, value | error, channels?}. A failure rejects with the back end's
//   error string, unchanged.
// - the page numbers its channels and event handlers itself, from a random
//   base, so that two pages served by one bridge never share an id.
// - a channel is passed as "__CHANNEL__:<id>"; its messages arrive as pushes
//   {channel, message}, in order. An answer lists, per channel of its call,
//   how many messages were sent before it, and resolves only once they are in.
// - events arrive as pushes {event, payload, listeners}: one per emit, naming
//   the listener ids registered with "plugin:event|listen".
// - in the window, requests go to the web view's message handler `invoke`
//   and the shell pushes by calling `window.__orlumiPush(push)`; against the
//   bridge, requests are POST /invoke and pushes arrive from GET /events.

import { errorText } from "../lib";
import { type RequestText, requestText } from "./request-text";

export { errorText } from "../lib";
export type { RequestText } from "./request-text";

/** A JSON value as it crosses the boundary. */
export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

/** The answer of one request, as the shell sends it. */
export interface Envelope {
  ok: boolean;
  value?: unknown;
  error?: unknown;
  /** Channel id -> messages sent on it before this answer. */
  channels?: Record<string, number>;
}

/** A channel message pushed by the shell. */
export interface ChannelPush {
  channel: number;
  message: unknown;
}

/** An event pushed by the shell to the handlers it names. */
export interface EventPush {
  event: string;
  payload: unknown;
  /** The handler ids given to "plugin:event|listen". */
  listeners: number[];
}

/** Anything the shell pushes to the page. */
export type Push = ChannelPush | EventPush;

/** How requests leave the page and pushes come back. */
export interface Transport {
  /** Sends one request text, in the form `wire` gave it, and resolves with its envelope. */
  send(request: RequestText): Promise<Envelope>;
  /** The form this transport sends a written request in; called once per request written, not per send. */
  wire?(request: RequestText): RequestText;
  /** Starts delivering pushes to `receive`; resolves once pushes can arrive. */
  connect(receive: (push: Push) => void): Promise<void>;
}

/** The prefix that marks a channel reference in a call's arguments. */
export const CHANNEL_PREFIX = "__CHANNEL__:";

/** A stream of messages from one call to the page (e.g. the fragments of a streamed reply). */
export class Channel<T = unknown> {
  /** The id the shell knows this channel by. */
  readonly id: number;
  /** Called for every message, in the order sent. */
  onmessage: (message: T) => void;
  /** Messages received so far. */
  received = 0;
  private waiters: { count: number; resolve: () => void }[] = [];

  constructor(id: number, onmessage: (message: T) => void) {
    this.id = id;
    this.onmessage = onmessage;
  }

  /** The reference the call's arguments carry. */
  toJSON(): string {
    return `${CHANNEL_PREFIX}${this.id}`;
  }

  /** @internal Delivers one pushed message. */
  deliver(message: unknown): void {
    this.received += 1;
    this.onmessage(message as T);
    if (this.waiters.length === 0) {
      return;
    }
    this.waiters = this.waiters.filter((waiter) => {
      if (this.received >= waiter.count) {
        waiter.resolve();
        return false;
      }
      return true;
    });
  }

  /** @internal Resolves once `count` messages have arrived. */
  until(count: number): Promise<void> {
    if (this.received >= count) {
      return Promise.resolve();
    }
    return new Promise((resolve) => this.waiters.push({ count, resolve }));
  }
}

/** Stops a listener registered by `listen`. */
export type UnlistenFn = () => Promise<void>;

/** A request written once, to be sent as often as needed (a clip played again and again). */
export interface PreparedRequest {
  /** The request's text, in the transport's form. */
  readonly text: RequestText;
  /** The ids of the channels among its arguments. */
  readonly channels: readonly number[];
}

/** The operations of one connection to the back end. */
export interface Ipc {
  /** Calls a command; resolves with its JSON value, rejects with its error string. */
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** Writes a command's request once, for `send`. */
  prepare(cmd: string, args?: Record<string, unknown>): PreparedRequest;
  /** Sends a prepared request; resolves and rejects as `invoke`. */
  send<T = unknown>(request: PreparedRequest): Promise<T>;
  /** A new channel to pass as an argument of `invoke`. */
  channel<T = unknown>(onmessage: (message: T) => void): Channel<T>;
  /** Registers a handler for one of the back end's events. */
  listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<UnlistenFn>;
}

/** Builds a connection over a transport. */
export function createIpc(transport: Transport, firstId = randomIdBase()): Ipc {
  const channels = new Map<number, Channel<never>>();
  const handlers = new Map<number, (payload: unknown) => void>();
  let nextId = firstId;
  const takeId = (): number => {
    const id = nextId;
    nextId = (nextId + 1) >>> 0;
    return id;
  };

  const receive = (push: Push): void => {
    if ("channel" in push) {
      channels.get(push.channel)?.deliver(push.message);
      return;
    }
    for (const id of push.listeners) {
      const handler = handlers.get(id);
      if (handler) {
        try {
          handler(push.payload);
        } catch (error) {
          console.error(`listener of ${push.event} failed:`, error);
        }
      }
    }
  };
  let connected: Promise<void> | undefined;
  const ready = (): Promise<void> => (connected ??= transport.connect(receive));

  const prepare = (cmd: string, args: Record<string, unknown> = {}): PreparedRequest => {
    const text = requestText(cmd, args);
    return {
      text: transport.wire?.(text) ?? text,
      channels: Object.values(args).flatMap((value) => (value instanceof Channel ? [value.id] : [])),
    };
  };

  const send = async <T>(request: PreparedRequest): Promise<T> => {
    await ready();
    let envelope: Envelope;
    try {
      envelope = await transport.send(request.text);
    } catch (error) {
      throw errorText(error);
    }
    const counts = envelope.channels ?? {};
    await Promise.all(
      Object.entries(counts).map(([id, count]) => channels.get(Number(id))?.until(count) ?? Promise.resolve()),
    );
    // The shell sends nothing on a call's channels after its answer.
    for (const id of request.channels) {
      channels.delete(id);
    }
    if (envelope.ok) {
      return (envelope.value ?? null) as T;
    }
    throw typeof envelope.error === "string" ? envelope.error : errorText(envelope.error);
  };

  const invoke = <T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> => {
    let request: PreparedRequest;
    try {
      request = prepare(cmd, args);
    } catch (error) {
      return Promise.reject(errorText(error));
    }
    return send<T>(request);
  };

  return {
    invoke,
    prepare,
    send,
    channel<T>(onmessage: (message: T) => void): Channel<T> {
      const created = new Channel<T>(takeId(), onmessage);
      channels.set(created.id, created as Channel<never>);
      return created;
    },
    async listen<T>(event: string, handler: (payload: T) => void): Promise<UnlistenFn> {
      // Registered before the call: an event may arrive ahead of the answer.
      const handlerId = takeId();
      handlers.set(handlerId, handler as (payload: unknown) => void);
      let eventId: number;
      try {
        eventId = await invoke<number>("plugin:event|listen", { event, handler: handlerId });
      } catch (error) {
        handlers.delete(handlerId);
        throw error;
      }
      return async () => {
        handlers.delete(handlerId);
        await invoke("plugin:event|unlisten", { event, eventId });
      };
    },
  };
}

function randomIdBase(): number {
  return Math.floor(Math.random() * 0x7fff_0000) + 1;
}

interface WebKitHandler {
  postMessage(message: string): Promise<unknown>;
}

function webKitHandler(): WebKitHandler | undefined {
  const webkit = (globalThis as { webkit?: { messageHandlers?: { invoke?: WebKitHandler } } }).webkit;
  return webkit?.messageHandlers?.invoke;
}

/** The window's transport: the web view's message handler, and pushes through one global function. */
export function webViewTransport(handler: WebKitHandler): Transport {
  // The shell takes a request as one string: a text written as bytes becomes
  // one once, when it is written, not at every send.
  const wire = (request: RequestText): string =>
    typeof request === "string" ? request : new TextDecoder().decode(request);
  return {
    async send(request) {
      const reply = await handler.postMessage(wire(request));
      return (typeof reply === "string" ? JSON.parse(reply) : reply) as Envelope;
    },
    wire,
    connect(receive) {
      (globalThis as { __orlumiPush?: (push: Push) => void }).__orlumiPush = receive;
      return Promise.resolve();
    },
  };
}

/** The headless bridge's transport: POST /invoke (a text written as bytes goes as it is), and pushes as server-sent events from /events. */
export function bridgeTransport(base: string): Transport {
  return {
    async send(request) {
      const response = await fetch(new URL("/invoke", base), {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: request,
      });
      if (!response.ok) {
        throw (await response.text()) || `HTTP ${response.status}`;
      }
      return (await response.json()) as Envelope;
    },
    connect(receive) {
      return readEventStream(new URL("/events", base), (data) => {
        try {
          receive(JSON.parse(data) as Push);
        } catch (error) {
          // One failing receiver never ends the stream for the others.
          console.error("push failed:", error);
        }
      });
    },
  };
}

/** How long a lost event stream waits before it is opened again. */
const RECONNECT_MS = 1000;

/** How long the page hands on events without a break, in milliseconds. */
const EVENTS_SLICE_MS = 8;

/**
 * Splits `text` into the data of its complete events, server-sent events as
 * the bridge writes them ("data: …" lines, each event ended by a blank line),
 * and the rest, an event not yet whole.
 */
export function splitEvents(text: string): { data: string[]; rest: string } {
  const data: string[] = [];
  let start = 0;
  for (let end = text.indexOf("\n\n"); end >= 0; end = text.indexOf("\n\n", start)) {
    const event = text.slice(start, end);
    start = end + 2;
    const lines = event.includes("\n") ? event.split("\n") : [event];
    const fields = lines.filter((line) => line.startsWith("data:")).map((line) => line.slice(line.startsWith("data: ") ? 6 : 5));
    if (fields.length > 0) {
      data.push(fields.join("\n"));
    }
  }
  return { data, rest: text.slice(start) };
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

/**
 * Reads a server-sent event stream and hands on each event's data, as an
 * EventSource would; resolves once the stream is open, and rejects when the
 * first answer is not a stream. A stream lost later is opened again.
 *
 * An EventSource hands on every event of a network read in one task: a
 * reply of thousands of pieces arriving at once held the page for all of
 * them. Here the events are handed on in slices of a few milliseconds, with
 * the page free between them.
 */
export function readEventStream(url: URL, onData: (data: string) => void): Promise<void> {
  return new Promise((resolve, reject) => {
    let opened = false;
    const open = async (): Promise<void> => {
      let response: Response;
      try {
        response = await fetch(url, { cache: "no-store", headers: { Accept: "text/event-stream" } });
      } catch {
        // Not reached (yet): tried again, as an EventSource does.
        setTimeout(() => void open(), RECONNECT_MS);
        return;
      }
      if (!response.ok || response.body === null) {
        if (!opened) {
          reject(new Error("the back end's event stream closed"));
        }
        return;
      }
      if (!opened) {
        opened = true;
        resolve();
      }
      const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
      let rest = "";
      try {
        for (;;) {
          const { value, done } = await reader.read();
          if (done) {
            break;
          }
          const events = splitEvents(rest + value);
          rest = events.rest;
          let sliceStart = performance.now();
          for (const data of events.data) {
            onData(data);
            if (performance.now() - sliceStart > EVENTS_SLICE_MS) {
              await nextTask();
              sliceStart = performance.now();
            }
          }
        }
      } catch {
        // The stream broke off: opened again below.
      }
      setTimeout(() => void open(), RECONNECT_MS);
    };
    void open();
  });
}

let current: Ipc | undefined;

function ipc(): Ipc {
  if (!current) {
    const handler = webKitHandler();
    current = createIpc(handler ? webViewTransport(handler) : bridgeTransport(location.origin));
  }
  return current;
}

/** Calls a command of the back end; rejects with its error string. */
export function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  return ipc().invoke<T>(cmd, args);
}

/** Writes a command's request once; `sendPrepared` sends it, as often as needed. */
export function prepare(cmd: string, args?: Record<string, unknown>): PreparedRequest {
  return ipc().prepare(cmd, args);
}

/** Sends a prepared request; resolves with its value, rejects with its error string. */
export function sendPrepared<T = unknown>(request: PreparedRequest): Promise<T> {
  return ipc().send<T>(request);
}

/** A new channel to pass as a command argument; `onmessage` gets its messages in order. */
export function channel<T = unknown>(onmessage: (message: T) => void): Channel<T> {
  return ipc().channel(onmessage);
}

/** Listens for one of the back end's events; resolves with the function that stops listening. */
export function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<UnlistenFn> {
  return ipc().listen(event, handler);
}
