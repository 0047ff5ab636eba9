// A note's tags, status and pin as its front matter gives them, read by the
// back end's rule (the one its listing and metadata command use), so that the
// page and the back end never disagree about what a note carries. A small
// line reader, not YAML: one key per line, inline lists in brackets, "- item"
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

/** The items of an inline list: brackets dropped when both stand, split at every comma, each trimmed and unquoted, empty ones left out. */
export function parseInlineList(value: string): string[] {
  let list = trim(value);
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
    const key = trim(line.slice(0, colon)).toLowerCase();
    const value = trim(line.slice(colon + 1));
    if (key === "tags" || key === "keywords") {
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
    } else if (key === "status") {
      const status = trim(unquote(value));
      if (status !== "") {
        meta.status = status;
      }
    } else if (key === "pin" || key === "pinned" || key === "favorite" || key === "favourite") {
      meta.pinned = PINNED_VALUES.has(unquote(value).toLowerCase());
    }
  }
  return meta;
}
