// A note's tags, status and pin as its front matter gives them, read and
// rewritten by the back end's rules (those of its listing and its metadata
// command), so that the page and the back end never disagree about what a
// note carries, nor about the text a metadata change gives. A small line
// reader, not YAML: one key per line, inline lists in brackets, "- item"
// lists under an empty key, quoted values; everything else is ignored.

import { byteOrderMarkLength } from "./byte-order-mark";
import { WHITE_SPACE, trimEndWhiteSpace } from "./white-space";

/** A note's tags (in order, repeats kept), its status and whether it is pinned. */
export interface NoteMeta {
  tags: string[];
  status: string | null;
  pinned: boolean;
}

const LEADING = new RegExp(`^${WHITE_SPACE}+`);

function trimStart(text: string): string {
  return text.replace(LEADING, "");
}

function trim(text: string): string {
  return trimEndWhiteSpace(trimStart(text));
}

/** One pair of quotes taken away: apostrophes or double quotes at both ends. */
function unquote(value: string): string {
  if (value.length >= 2 && ((value.startsWith("'") && value.endsWith("'")) || (value.startsWith('"') && value.endsWith('"')))) {
    return value.slice(1, -1);
  }
  return value;
}

function cleanItem(item: string): string {
  return trim(unquote(trim(item)));
}

function isClosingLine(line: string): boolean {
  const trimmed = trimEndWhiteSpace(line);
  return trimmed === "---" || trimmed === "...";
}

const PINNED_VALUES = new Set(["1", "on", "yes", "true"]);

/** The three values front matter carries, each written under one or more keys. */
type Field = "tags" | "status" | "pinned";

const FIELD_OF_KEY: ReadonlyMap<string, Field> = new Map([
  ["tags", "tags"],
  ["keywords", "tags"],
  ["status", "status"],
  ["pin", "pinned"],
  ["pinned", "pinned"],
  ["favorite", "pinned"],
  ["favourite", "pinned"],
]);

/** The value a "key: value" line sets, by its key trimmed and lower-cased; null for any other line. */
function fieldOfLine(line: string): Field | null {
  const colon = line.indexOf(":");
  return colon < 0 ? null : (FIELD_OF_KEY.get(trim(line.slice(0, colon)).toLowerCase()) ?? null);
}

/**
 * The lines the front matter is read from: those after the first line up to
 * the first closing line ("---" or "..."), each without its line feed (a
 * carriage return before it stays). This takes a closed block and, failing
 * that, an unclosed one or one opened by an indented or longer dash line.
 */
function metaLines(text: string): string[] {
  const firstFeed = text.indexOf("\n");
  const indent = LEADING.exec(text)?.[0].length ?? 0;
  if (!text.startsWith("---", indent) || firstFeed < 0) {
    return [];
  }
  const lines: string[] = [];
  let at = firstFeed + 1;
  while (at < text.length) {
    const feed = text.indexOf("\n", at);
    const line = text.slice(at, feed < 0 ? text.length : feed);
    if (isClosingLine(line)) {
      break;
    }
    lines.push(line);
    at = feed < 0 ? text.length : feed + 1;
  }
  return lines;
}

/**
 * An inline list closed by "]" and followed by white space and "#" ends at
 * that "]": the rest is a comment, as a note's author writes one after it.
 */
function withoutTrailingComment(list: string): string {
  if (!list.startsWith("[")) {
    return list;
  }
  for (let close = list.indexOf("]"); close >= 0; close = list.indexOf("]", close + 1)) {
    const rest = list.slice(close + 1);
    const afterSpace = trimStart(rest);
    if (afterSpace.length < rest.length && afterSpace.startsWith("#")) {
      return list.slice(0, close + 1);
    }
  }
  return list;
}

/**
 * The items of an inline list: a comment after its closing bracket left
 * out, brackets dropped when both stand, split at every comma, each trimmed
 * and unquoted, empty ones left out.
 */
export function parseInlineList(value: string): string[] {
  let list = withoutTrailingComment(trim(value));
  if (list.length > 1 && list.startsWith("[") && list.endsWith("]")) {
    list = list.slice(1, -1);
  }
  return list
    .split(",")
    .map(cleanItem)
    .filter((item) => item !== "");
}

/**
 * A note's tags, status and pin from the front matter at the start of its
 * text (a leading byte-order mark skipped); the defaults (no tags, no
 * status, not pinned) without one. Never fails.
 */
export function parseMeta(noteText: string): NoteMeta {
  const text = noteText.slice(byteOrderMarkLength(noteText));
  const meta: NoteMeta = { tags: [], status: null, pinned: false };
  const lines = metaLines(text);
  let index = 0;
  while (index < lines.length) {
    const line = lines[index++]!;
    const start = trimStart(line);
    const colon = line.indexOf(":");
    if (start === "" || start.startsWith("#") || colon < 0) {
      continue;
    }
    const field = fieldOfLine(line);
    const value = trim(line.slice(colon + 1));
    if (field === "tags") {
      if (value !== "") {
        meta.tags = parseInlineList(value);
        continue;
      }
      // A block list: "- item" lines; any other line ends it and is read as a key of its own.
      while (index < lines.length) {
        const itemLine = trimStart(lines[index]!);
        let item = "";
        if (itemLine.startsWith("- ")) {
          item = itemLine.slice(2);
        } else if (itemLine !== "-") {
          break;
        }
        index += 1;
        item = cleanItem(item);
        if (item !== "") {
          meta.tags.push(item);
        }
      }
    } else if (field === "status") {
      const status = trim(unquote(value));
      if (status !== "") {
        meta.status = status;
      }
    } else if (field === "pinned") {
      meta.pinned = PINNED_VALUES.has(unquote(value).toLowerCase());
    }
  }
  return meta;
}

/** A closed front-matter block: its lines (line feeds removed, a carriage return before one kept) and where the rest of the text begins. */
interface FrontMatter {
  lines: string[];
  body: number;
}

/** The closed front matter at the top of the text (after a byte-order mark), or null. */
function splitFrontMatter(text: string): FrontMatter | null {
  const start = byteOrderMarkLength(text);
  const firstFeed = text.indexOf("\n", start);
  if (firstFeed < 0 || trimEndWhiteSpace(text.slice(start, firstFeed)) !== "---") {
    return null;
  }
  const lines: string[] = [];
  for (let at = firstFeed + 1; at < text.length; ) {
    const feed = text.indexOf("\n", at);
    const end = feed < 0 ? text.length : feed + 1;
    const line = text.slice(at, feed < 0 ? text.length : feed);
    if (isClosingLine(line)) {
      return { lines, body: end };
    }
    lines.push(line);
    at = end;
  }
  return null;
}

/** The line break of a front-matter block: that of its opening line. */
function blockLineBreak(text: string): string {
  const feed = text.indexOf("\n", byteOrderMarkLength(text));
  return feed > 0 && text[feed - 1] === "\r" ? "\r\n" : "\n";
}

/** A value as written so that the reader gives it back unchanged, or the reason it cannot be stored. */
function writtenForm(field: "tags" | "status", value: string): { form: string } | { error: string } {
  const what = field === "tags" ? "tag" : "status";
  if (/[\r\n]/.test(value)) {
    return { error: `a ${what} cannot contain a line break` };
  }
  if (value === "") {
    return { error: `an empty ${what} cannot be stored` };
  }
  if (trim(value) !== value) {
    return { error: `${what} "${value}" cannot be stored: it begins or ends with whitespace` };
  }
  if (field === "tags" && value.includes(",")) {
    return { error: `${what} "${value}" cannot be stored: it contains a comma` };
  }
  const brackets = field === "tags" && /[[\]]/.test(value);
  const quotes = /^['"]|['"]$/.test(value);
  return { form: brackets || quotes ? `'${value}'` : value };
}

function sameTags(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((tag, i) => tag === b[i]);
}

/** A note's text after a metadata change, or why the change cannot be written. */
export type Upserted = { text: string } | { error: string };

/**
 * The note's text with its tags, status and pin set as given, by the back
 * end's rule: the lines of a value that changes against what `parseMeta`
 * reads (its key lines and the "-" lines under them) go, and "tags: [..]",
 * "status: .." or "pinned: true" is written last in the block; the lines of
 * a value that stays are kept as they stand, as is every other line. Empty
 * tags, no status and no pin write nothing. The "---" lines and the lines
 * written end as the block's opening line does. A text without a closed
 * front matter gets a new block in front (after a byte-order mark). Values
 * that could not be read back unchanged are refused, in the back end's words.
 */
export function upsertFrontMatter(text: string, wanted: NoteMeta): Upserted {
  const want: NoteMeta = { tags: wanted.tags, status: wanted.status === "" ? null : wanted.status, pinned: wanted.pinned };
  const newLines: { field: Field; text: string }[] = [];
  if (want.tags.length > 0) {
    const forms: string[] = [];
    for (const tag of want.tags) {
      const written = writtenForm("tags", tag);
      if ("error" in written) {
        return written;
      }
      forms.push(written.form);
    }
    newLines.push({ field: "tags", text: `tags: [${forms.join(", ")}]` });
  }
  if (want.status !== null) {
    const written = writtenForm("status", want.status);
    if ("error" in written) {
      return written;
    }
    newLines.push({ field: "status", text: `status: ${written.form}` });
  }
  if (want.pinned) {
    newLines.push({ field: "pinned", text: "pinned: true" });
  }

  const mark = text.slice(0, byteOrderMarkLength(text));
  const front = splitFrontMatter(text);
  let out: string;
  if (front === null) {
    out =
      newLines.length === 0 ? text : `${mark}---\n${newLines.map((line) => `${line.text}\n`).join("")}---\n\n${text.slice(mark.length)}`;
  } else {
    const now = parseMeta(text);
    const changes: Record<Field, boolean> = {
      tags: !sameTags(now.tags, want.tags),
      status: now.status !== want.status,
      pinned: now.pinned !== want.pinned,
    };
    const lineBreak = blockLineBreak(text);
    const kept: string[] = [];
    // The value whose key line the "-" lines now read belong to.
    let owner: Field | null = null;
    for (const line of front.lines) {
      if (owner !== null) {
        if (trimStart(line).startsWith("-")) {
          if (!changes[owner]) {
            kept.push(`${line}\n`);
          }
          continue;
        }
        owner = null;
      }
      owner = fieldOfLine(line);
      if (owner === null || !changes[owner]) {
        kept.push(`${line}\n`);
      }
    }
    const written = newLines.filter((line) => changes[line.field]).map((line) => line.text + lineBreak);
    out = `${mark}---${lineBreak}${kept.join("")}${written.join("")}---${lineBreak}${text.slice(front.body)}`;
  }

  const read = parseMeta(out);
  if (!sameTags(read.tags, want.tags) || read.status !== want.status || read.pinned !== want.pinned) {
    return {
      error:
        front === null
          ? 'the front matter of this note is not closed by a "---" line, so its metadata cannot be changed'
          : "the metadata cannot be written so that it reads back unchanged",
    };
  }
  return { text: out };
}
