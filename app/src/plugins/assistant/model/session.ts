// The assistant's state in memory, one for the window: the choice of provider
// and model, the chat, and what the panel keeps between its drawings.

import { strings } from "../strings";
import type { AiConfig } from "./config";

/** One message of the chat; an "error" entry records a failed turn and is never sent. */
export interface ChatEntry {
  role: "user" | "assistant" | "error";
  content: string;
}

/** What the panel, the chat and the editor actions share. */
export interface AiSession extends AiConfig {
  /** Send the current note as context with chat turns; never stored. */
  includeNote: boolean;
  /** The chat, oldest first; never stored. */
  history: ChatEntry[];
  /** A chat turn is running. */
  busy: boolean;
  /** The models of the Ollama server, once asked (an empty list when that failed). */
  modelCache: string[] | null;
  /** Text waiting to be put into the input box at the panel's next drawing. */
  prefill: string;
  /** The text of the input box, kept so that a new drawing of the panel shows it again. */
  draft: string;
}

/** The state when the page starts. */
export function initialSession(): AiSession {
  return {
    provider: "ollama",
    model: "llama3.1:8b",
    baseUrls: {},
    includeNote: false,
    history: [],
    busy: false,
    modelCache: null,
    prefill: "",
    draft: "",
  };
}

let session = initialSession();

/** The state as it is now. */
export function aiSession(): Readonly<AiSession> {
  return session;
}

/** Back to the state of a page just started; for tests. */
export function resetAiSession(): void {
  session = initialSession();
}

/** Puts settings read from a folder's file in force. */
export function applyAiConfig(config: AiConfig): void {
  session = { ...session, ...config };
}

/** The settings to write. */
export function aiConfigOf(current: Readonly<AiSession>): AiConfig {
  return { provider: current.provider, model: current.model, baseUrls: current.baseUrls };
}

/** Chooses a provider, and with it that provider's default model. */
export function chooseProvider(id: string, defaultModel: string): void {
  session = { ...session, provider: id, model: defaultModel };
}

/** Sets the model as typed. */
export function setModel(model: string): void {
  session = { ...session, model };
}

/** Sets the base address typed for a provider. */
export function setBaseUrl(providerId: string, url: string): void {
  session = { ...session, baseUrls: { ...session.baseUrls, [providerId]: url } };
}

/** Whether chat turns send the current note along. */
export function setIncludeNote(on: boolean): void {
  session = { ...session, includeNote: on };
}

/** Records the models of the Ollama server (an empty list when asking failed). */
export function setModelCache(models: string[]): void {
  session = { ...session, modelCache: models };
}

/** Text to put into the input box at the panel's next drawing. */
export function setPrefill(text: string): void {
  session = { ...session, prefill: text };
}

/** The text waiting for the input box, which is then no longer waiting. */
export function takePrefill(): string {
  const { prefill } = session;
  session = { ...session, prefill: "" };
  return prefill;
}

/** Keeps the text of the input box. */
export function setDraft(text: string): void {
  session = { ...session, draft: text };
}

/**
 * Starts a chat turn: the user's message and an empty assistant entry join
 * the history and the session is busy. Answers the assistant entry, which
 * the turn's pieces fill.
 */
export function beginTurn(text: string): ChatEntry {
  const reply: ChatEntry = { role: "assistant", content: "" };
  session = { ...session, history: [...session.history, { role: "user", content: text }, reply], busy: true };
  return reply;
}

/** Adds a piece of the reply to its entry. */
export function addPiece(reply: ChatEntry, piece: string): void {
  reply.content += piece;
}

/**
 * Ends a chat turn: a reply that stayed empty says so; a failed one is
 * replaced by an error entry with the failure's text.
 */
export function endTurn(reply: ChatEntry, failure?: string): void {
  let history = session.history;
  if (failure !== undefined) {
    history = [...history.filter((entry) => entry !== reply), { role: "error", content: failure }];
  } else if (reply.content === "") {
    reply.content = strings.emptyResponse;
  }
  session = { ...session, history, busy: false };
}
