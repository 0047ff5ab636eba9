// Judging the text of config.json and keymap.json by the back end's rules
// for reading them. The back end answers the defaults for a broken file just
// as for a missing one; the page reads the text as well to tell them apart,
// so that a broken file is reported and kept before it is written over.
// No DOM.

import type { EditorPrefs } from "../../backend/records";
import { byteOrderMarkLength, isRecord } from "../../lib";
import { expected, jsonSettingsProblem, wrongType } from "../settings-files/model";

type Kind = "boolean" | "string" | "u32";

/** The preferences' keys in the file's order, with their JSON types and defaults. */
const EDITOR_FIELDS: readonly (readonly [keyof EditorPrefs, Kind, EditorPrefs[keyof EditorPrefs]])[] = [
  ["lineNumbers", "boolean", false],
  ["highlightWhitespace", "boolean", false],
  ["rectangularSelection", "boolean", false],
  ["theme", "string", ""],
  ["fontSize", "u32", 16],
  ["fontFamily", "string", ""],
  ["tabSize", "u32", 2],
  ["lineWrap", "boolean", true],
  ["modalEditing", "string", ""],
];

const EXPECTED: Record<Kind, string> = { boolean: expected.boolean, string: expected.text, u32: expected.whole };

/** How the reasons name the whole file, and what they say of a value the back end refused. */
const THE_FILE = "the file";
const REFUSED =
  "a value is not taken (a key given twice, or a number written with a fraction or an exponent)";

// The back end skips a byte-order mark before the JSON; JSON.parse would not.
const withoutBom = (text: string): string => text.slice(byteOrderMarkLength(text));

function typeProblem(key: string, kind: Kind, value: unknown): string | null {
  const fits =
    kind === "boolean"
      ? typeof value === "boolean"
      : kind === "string"
        ? typeof value === "string"
        : typeof value === "number" && Number.isInteger(value) && value >= 0 && value <= 0xffff_ffff;
  return fits ? null : wrongType(`"${key}"`, value, EXPECTED[kind]);
}

/** The members of a record given as an object (known keys only) or as an array of the values in key order. */
function members(value: unknown, keys: readonly string[], what: string): Map<string, unknown> | string {
  const found = new Map<string, unknown>();
  if (isRecord(value)) {
    for (const key of keys) {
      if (Object.hasOwn(value, key)) {
        found.set(key, value[key]);
      }
    }
    return found;
  }
  if (Array.isArray(value)) {
    if (value.length > keys.length) {
      return `${what} has ${value.length} values, more than its ${keys.length} keys`;
    }
    value.forEach((member, index) => found.set(keys[index]!, member));
    return found;
  }
  return wrongType(what, value, expected.object);
}

function decodeEditor(value: unknown): EditorPrefs | string {
  const found = members(
    value,
    EDITOR_FIELDS.map(([key]) => key),
    '"editor"',
  );
  if (typeof found === "string") {
    return found;
  }
  const prefs: Record<string, unknown> = {};
  for (const [key, kind, fallback] of EDITOR_FIELDS) {
    if (!found.has(key)) {
      prefs[key] = fallback;
      continue;
    }
    const problem = typeProblem(key, kind, found.get(key));
    if (problem !== null) {
      return problem;
    }
    prefs[key] = found.get(key);
  }
  return prefs as unknown as EditorPrefs;
}

function decodeTagColors(value: unknown): Record<string, string> | string {
  if (!isRecord(value)) {
    return wrongType('"tagColors"', value, expected.object);
  }
  for (const [tag, colour] of Object.entries(value)) {
    if (typeof colour !== "string") {
      return wrongType(`the colour of tag "${tag}"`, colour, expected.text);
    }
  }
  return value as Record<string, string>;
}

function sameConfig(tagColors: Record<string, string>, editor: EditorPrefs, answer: unknown): boolean {
  if (!isRecord(answer) || !isRecord(answer.tagColors) || !isRecord(answer.editor)) {
    return false;
  }
  const answered = answer.tagColors;
  const tags = Object.keys(tagColors);
  return (
    tags.length === Object.keys(answered).length &&
    tags.every((tag) => answered[tag] === tagColors[tag]) &&
    EDITOR_FIELDS.every(([key]) => (answer.editor as Record<string, unknown>)[key] === editor[key])
  );
}

/**
 * Why config.json's text cannot be used, or null when it can. `answer` is
 * what `load_workspace_config` answered for it (null when the command
 * failed): a file that this reading accepts but that the back end answered
 * otherwise holds something the back end refuses beyond what JSON.parse can
 * see (a key given twice, a number written as 18.0 or 1e2).
 */
export function workspaceConfigProblem(text: string, answer: unknown): string | null {
  return jsonSettingsProblem(withoutBom(text), (value) => {
    const found = members(value, ["tagColors", "editor"], THE_FILE);
    if (typeof found === "string") {
      return found;
    }
    const tagColors = found.has("tagColors") ? decodeTagColors(found.get("tagColors")) : {};
    if (typeof tagColors === "string") {
      return tagColors;
    }
    const editor = found.has("editor") ? decodeEditor(found.get("editor")) : decodeEditor({});
    if (typeof editor === "string") {
      return editor;
    }
    return sameConfig(tagColors, editor, answer) ? null : REFUSED;
  });
}

/** Why keymap.json's text cannot be used (it must be one object of texts), or null when it can. */
export function keymapProblem(text: string): string | null {
  return jsonSettingsProblem(withoutBom(text), (value) => {
    if (!isRecord(value)) {
      return wrongType(THE_FILE, value, expected.object);
    }
    for (const [id, keys] of Object.entries(value)) {
      if (typeof keys !== "string") {
        return wrongType(`"${id}"`, keys, expected.text);
      }
    }
    return null;
  });
}
