// Tagging notes with the language model: each note's text goes to the
// configured provider in turn, each reply becomes at most six clean tags,
// and the notes that got any have them merged into their own and written
// (into the tags each note holds when it is written, not those listed).
//
// Encrypted notes (protected ones and the vault's) are never sent and never
// written: their file holds an envelope, not the note.

import type { ChatMsg, FileEntry } from "../../../backend/records";
import { isEnvelopeText } from "../../../shell/documents/model";
import { strings } from "../strings";
import { type AiConfig, readAiConfig } from "./config";
import type { ChatRequest } from "./chat";
import { aiBaseUrl, aiProvider, requestModel } from "./providers";

/** The most tags one reply adds to a note. */
export const MAX_NEW_TAGS = 6;

/** How much of a note's start, in UTF-16 code units, is sent. */
export const TAG_NOTE_LIMIT = 8_000;

/** The longest tag kept. */
const MAX_TAG_LENGTH = 30;

const TAG_SHAPE = /^[a-z0-9][a-z0-9_-]*$/;

function cleanTag(candidate: string): string {
  return candidate
    .replace(/^[\s#\-*•\d.]+/u, "")
    .replace(/[.\s]+$/u, "")
    .trim()
    .toLowerCase()
    .replace(/\s+/gu, "-");
}

/** The tags one reply gives: cleaned, well formed, each once, in the reply's order. */
export function parseTagReply(reply: string): string[] {
  const text = reply
    .trim()
    .replace(/^```[A-Za-z]*\n?/u, "")
    .replace(/```\s*$/u, "")
    .trim();
  let candidates: string[] | null = null;
  if (text.startsWith("[")) {
    try {
      const parsed: unknown = JSON.parse(text);
      if (Array.isArray(parsed)) {
        candidates = parsed.map((item) => String(item));
      }
    } catch {
      // Not JSON after all: split it as text.
    }
  }
  candidates ??= text.split(/[,\n]/u);
  const tags: string[] = [];
  for (const candidate of candidates) {
    const tag = cleanTag(candidate);
    if (tag !== "" && tag.length <= MAX_TAG_LENGTH && TAG_SHAPE.test(tag) && !tags.includes(tag)) {
      tags.push(tag);
    }
  }
  return tags;
}

/** The request that asks for one note's tags. */
export function tagRequest(config: AiConfig, apiKey: string | null, noteText: string): ChatRequest {
  const row = aiProvider(config.provider);
  const messages: ChatMsg[] = [{ role: "user", content: `${strings.tagNotePrefix}\n\n${noteText.slice(0, TAG_NOTE_LIMIT)}` }];
  return {
    provider: row.id,
    model: requestModel(row, config.model),
    baseUrl: aiBaseUrl(row, config.baseUrls),
    apiKey,
    system: strings.tagSystem,
    messages,
  };
}

/** How a write of several notes' tags went. */
export interface TagWriteResult {
  updated: number;
  failed: number;
  /** The first failure's text; "" when none failed. */
  firstFailure: string;
}

/** What the tagging needs of the page. */
export interface TaggingDeps {
  /** The settings file's text; rejects when there is none to read. */
  readConfig(): Promise<string>;
  /** The base addresses typed in the panel. */
  baseUrls(): Readonly<Record<string, unknown>>;
  ensureKey(providerId: string): Promise<boolean>;
  apiKey(providerId: string): string | null;
  /** A note file's text; rejects when it cannot be read. */
  readNote(path: string): Promise<string>;
  /** The whole reply; rejects with the failure's text. */
  chat(request: ChatRequest): Promise<string>;
  /**
   * Adds tags to the notes, one after the other: each note's own tags (as
   * the note holds them when written) followed by those of `tagsOf` it does
   * not carry yet; its status and pin stay.
   */
  writeTags(entries: readonly FileEntry[], tagsOf: (entry: FileEntry) => string[]): Promise<TagWriteResult>;
  setStatus(text: string): void;
}

/**
 * Tags the notes with the configured provider, one after the other. A
 * failed request stops the run before anything is written. The last status
 * counts the notes whose tags were written, names the first failed write,
 * and says how many encrypted notes were left out.
 */
export async function tagNotesWithAi(notes: readonly FileEntry[], deps: TaggingDeps): Promise<void> {
  let config: AiConfig = { provider: "ollama", model: "", baseUrls: deps.baseUrls() };
  try {
    config = readAiConfig(await deps.readConfig(), config);
  } catch {
    // No settings file: Ollama with its default model.
  }
  config = { ...config, baseUrls: deps.baseUrls() };
  const asked = notes.filter((note) => !note.encrypted);
  let skipped = notes.length - asked.length;
  const row = aiProvider(config.provider);
  if (asked.length > 0) {
    if (!(await deps.ensureKey(row.id))) {
      return;
    }
    deps.setStatus(strings.tagging(asked.length));
  }
  const found = new Map<string, string[]>();
  const recorded: FileEntry[] = [];
  for (const note of asked) {
    let text = "";
    try {
      text = await deps.readNote(note.path);
    } catch {
      // An unreadable note is asked about with no content.
    }
    if (isEnvelopeText(text)) {
      // Protected since the listing was read.
      skipped += 1;
      continue;
    }
    let reply: string;
    try {
      reply = await deps.chat(tagRequest(config, deps.apiKey(row.id), text));
    } catch (error) {
      deps.setStatus(strings.tagError(String(error)));
      return;
    }
    const tags = parseTagReply(reply).slice(0, MAX_NEW_TAGS);
    if (tags.length > 0) {
      found.set(note.path, tags);
      recorded.push(note);
    }
  }
  let result: TagWriteResult = { updated: 0, failed: 0, firstFailure: "" };
  if (recorded.length > 0) {
    result = await deps.writeTags(recorded, (entry) => found.get(entry.path) ?? []);
  }
  deps.setStatus(strings.tagged(result.updated, result.failed, result.firstFailure, skipped));
}
