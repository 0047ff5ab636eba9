// Fake language-model servers on 127.0.0.1 for the assistant's end-to-end
// tests: an Ollama server (model list; chat streamed as one JSON object a
// line) and an OpenAI-compatible one (chat streamed as server-sent events).
// Each chat request waits in a queue until the test answers it, piece by
// piece, so a test can act while a reply streams in. A request that does not
// ask for a stream gets the pieces joined in one JSON answer at the end.

import { type IncomingMessage, type ServerResponse, createServer } from "node:http";
import type { AddressInfo } from "node:net";

/** A chat request the server received, and the means to answer it. */
export interface Exchange {
  path: string;
  headers: IncomingMessage["headers"];
  /** The request's JSON body. */
  body: { model?: string; stream?: boolean; messages?: { role: string; content: string }[] } & Record<string, unknown>;
  /** Sends one piece of the reply at once. */
  piece(text: string): void;
  /** Ends the reply as the service does. */
  end(): void;
  /** Answers with an error status and a text body instead. */
  fail(status: number, text: string): void;
  /** Sends the pieces, then ends the reply. */
  reply(...pieces: string[]): void;
}

/** A running fake server. */
export interface FakeServer {
  /** http://127.0.0.1:PORT */
  url: string;
  /** The models the Ollama server lists. */
  models: string[];
  /** The model-list requests received: their authorization headers. */
  listed: (string | undefined)[];
  /** The next chat request, once it has arrived. */
  next(): Promise<Exchange>;
  close(): Promise<void>;
}

type Format = "ollama" | "openai";

function line(format: Format, text: string): string {
  return format === "ollama"
    ? `${JSON.stringify({ model: "m", message: { role: "assistant", content: text }, done: false })}\n`
    : `data: ${JSON.stringify({ choices: [{ index: 0, delta: { content: text } }] })}\n\n`;
}

function closing(format: Format): string {
  return format === "ollama" ? `${JSON.stringify({ model: "m", message: { role: "assistant", content: "" }, done: true })}\n` : "data: [DONE]\n\n";
}

async function readBody(request: IncomingMessage): Promise<string> {
  const chunks: Buffer[] = [];
  for await (const chunk of request) {
    chunks.push(chunk as Buffer);
  }
  return Buffer.concat(chunks).toString("utf8");
}

function whole(format: Format, text: string): string {
  return JSON.stringify(
    format === "ollama"
      ? { model: "m", message: { role: "assistant", content: text }, done: true }
      : { choices: [{ index: 0, message: { role: "assistant", content: text } }] },
  );
}

function exchange(format: Format, request: IncomingMessage, response: ServerResponse, text: string): Exchange {
  let started = false;
  let joined = "";
  const body = JSON.parse(text) as Exchange["body"];
  const streamed = body.stream === true;
  const start = () => {
    if (!started) {
      started = true;
      const type = !streamed ? "application/json" : format === "ollama" ? "application/x-ndjson" : "text/event-stream";
      response.writeHead(200, { "Content-Type": type });
    }
  };
  const self: Exchange = {
    path: request.url ?? "",
    headers: request.headers,
    body,
    piece(piece) {
      start();
      if (streamed) {
        response.write(line(format, piece));
      } else {
        joined += piece;
      }
    },
    end() {
      start();
      response.end(streamed ? closing(format) : whole(format, joined));
    },
    fail(status, body) {
      response.writeHead(status, { "Content-Type": "text/plain" });
      response.end(body);
    },
    reply(...pieces) {
      pieces.forEach((piece) => self.piece(piece));
      self.end();
    },
  };
  return self;
}

async function startServer(format: Format, chatPath: string): Promise<FakeServer> {
  const waiting: Exchange[] = [];
  const takers: ((exchange: Exchange) => void)[] = [];
  const server: FakeServer = {
    url: "",
    models: [],
    listed: [],
    next: () => {
      const ready = waiting.shift();
      return ready ? Promise.resolve(ready) : new Promise((resolve) => takers.push(resolve));
    },
    close: () => new Promise((resolve) => http.close(() => resolve())),
  };
  const http = createServer((request, response) => {
    if (request.method === "GET" && request.url === "/api/tags" && format === "ollama") {
      server.listed.push(request.headers.authorization);
      response.writeHead(200, { "Content-Type": "application/json" });
      response.end(JSON.stringify({ models: server.models.map((name) => ({ name, size: 1 })) }));
      return;
    }
    if (request.method !== "POST" || request.url !== chatPath) {
      response.writeHead(404).end();
      return;
    }
    void readBody(request).then((text) => {
      const received = exchange(format, request, response, text);
      const taker = takers.shift();
      if (taker) {
        taker(received);
      } else {
        waiting.push(received);
      }
    });
  });
  await new Promise<void>((resolve) => http.listen(0, "127.0.0.1", resolve));
  server.url = `http://127.0.0.1:${(http.address() as AddressInfo).port}`;
  // Open streams would hold up closing.
  const close = server.close;
  server.close = () => {
    http.closeAllConnections();
    return close();
  };
  return server;
}

/** A fake Ollama server: GET /api/tags and POST /api/chat. */
export const startFakeOllama = () => startServer("ollama", "/api/chat");

/** A fake OpenAI-compatible server under /v1: POST /v1/chat/completions. */
export const startFakeOpenAi = () => startServer("openai", "/v1/chat/completions");
