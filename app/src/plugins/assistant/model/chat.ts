// A chat turn: the user's message joins the history, the whole conversation
// goes to the provider, and the reply grows in its entry piece by piece.

import type { ChatMsg } from "../../../backend/records";
import { strings } from "../strings";
import { type FrameClock, frameBatch } from "./frames";
import { aiBaseUrl, aiProvider, requestModel } from "./providers";
import { type AiSession, type ChatEntry, addPiece, aiSession, beginTurn, endTurn, setDraft } from "./session";

/** Everything a streamed request carries, but its channel. */
export interface ChatRequest {
  provider: string;
  model: string;
  baseUrl: string | null;
  apiKey: string | null;
  system: string | null;
  messages: ChatMsg[];
}

/** How much of the note, in UTF-16 code units from its start, goes along as context. */
export const NOTE_CONTEXT_LIMIT = 24_000;

/**
 * The system text that hands the note to the model: the note's start, up to
 * the limit (a cut may split a surrogate pair; the back end reads the lone
 * half as a replacement character), quoted. Null for a blank note.
 */
export function noteContextSystem(noteText: string): string | null {
  const note = noteText.slice(0, NOTE_CONTEXT_LIMIT);
  if (note.trim() === "") {
    return null;
  }
  return `${strings.noteContext}\n\n"""\n${note}\n"""`;
}

/** A request to the chosen provider and model, with the key of that provider. */
export function chatRequest(
  session: Readonly<AiSession>,
  apiKey: (providerId: string) => string | null,
  system: string | null,
  messages: ChatMsg[],
): ChatRequest {
  const row = aiProvider(session.provider);
  return {
    provider: row.id,
    model: requestModel(row, session.model),
    baseUrl: aiBaseUrl(row, session.baseUrls),
    apiKey: apiKey(row.id),
    system,
    messages,
  };
}

/** The conversation a turn sends: every entry but its own reply and the errors, oldest first. */
export function turnMessages(history: readonly ChatEntry[], reply: ChatEntry): ChatMsg[] {
  return history
    .filter((entry) => entry !== reply && entry.role !== "error")
    .map((entry) => ({ role: entry.role, content: entry.content }));
}

/** What a chat turn needs of the page. */
export interface ChatDeps {
  /** Whether the plugin is registered. */
  ready(): boolean;
  /** Whether a request to the provider may go ahead, asking for its key when it needs one. */
  ensureKey(providerId: string): Promise<boolean>;
  /** The provider's decrypted key, or null. */
  apiKey(providerId: string): string | null;
  /** The main editor's whole text, unsaved changes included. */
  noteText(): string;
  /** Streams the reply; each piece to `onPiece`. Rejects with the failure's text. */
  stream(request: ChatRequest, onPiece: (piece: string) => void): Promise<void>;
  /** The panel is to be drawn again. */
  changed(): void;
  /** `added`, the pieces of one frame, has joined the end of the reply's entry. */
  grew(reply: ChatEntry, added: string): void;
  /** The frames the reply is drawn by. */
  frames: FrameClock;
}

/**
 * One chat turn. Nothing happens while the plugin is not registered, while a
 * turn runs, for blank text, or when no key is to be had; the text then stays
 * in the input box. Otherwise the text leaves the input box as its turn
 * starts, and the turn ends with the reply, "(empty response)" or an error
 * entry. The reply grows once per frame by the pieces that arrived since the
 * last, and by the rest when the stream ends. Answers whether the turn ran.
 */
export async function sendChatTurn(text: string, deps: ChatDeps): Promise<boolean> {
  if (!deps.ready() || aiSession().busy || text.trim() === "") {
    return false;
  }
  if (!(await deps.ensureKey(aiProvider(aiSession().provider).id)) || aiSession().busy) {
    return false;
  }
  setDraft("");
  const reply = beginTurn(text);
  deps.changed();
  const session = aiSession();
  const system = session.includeNote ? noteContextSystem(deps.noteText()) : null;
  const request = chatRequest(session, deps.apiKey, system, turnMessages(session.history, reply));
  const pieces = frameBatch(deps.frames, (text) => {
    addPiece(reply, text);
    deps.grew(reply, text);
  });
  let failure: string | undefined;
  try {
    await deps.stream(request, (piece) => pieces.add(piece));
    pieces.flush();
  } catch (error) {
    // A failed reply goes whole, with what it had received.
    pieces.drop();
    failure = String(error);
  }
  endTurn(reply, failure);
  deps.changed();
  return true;
}
