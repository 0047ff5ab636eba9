// The rule every JSON settings file of a workspace shares. A file that is
// missing gives its defaults silently. A file that is there but cannot be
// used (not JSON, a value of the wrong type that sends the whole file back
// to its defaults, a read error) gives the defaults too, but the user is told
// once which file and why, and the file is never written over blind: before
// the first write, its bytes are kept beside it under a name no earlier copy
// holds ("name.bad", "name.bad.2", ...), and when even its bytes cannot be
// read, nothing is written. Without this, the first changed setting would
// write the defaults over the user's hand-made file.
//
// No DOM: the page connects the back end and its notice.

import { errorText, isMissingFileError, isRecord } from "../../lib";
import { expected, strings } from "./strings";

export { expected } from "./strings";

/** What the rule needs of the page. Every rejection carries the back end's error text. */
export interface SettingsFilesIo {
  /** The file's text, read as UTF-8. */
  readText(path: string): Promise<string>;
  /** The file's bytes. */
  readBytes(path: string): Promise<number[]>;
  /** Writes the bytes to the path, replacing what stands there. */
  writeBytes(path: string, bytes: number[]): Promise<void>;
  /** Tells the user something about a file: a title and lines of text, in place of what was said of it before. */
  notify(path: string, title: string, lines: readonly string[]): void;
}

/** Judges a file's text: null when the program can use it, else why not (a short fragment). */
export type SettingsJudge = (text: string) => string | null;

/**
 * What the last read of a file found: usable (read, or missing), broken (its
 * bytes are there but are no usable settings) or unreadable (even its bytes
 * could not be read).
 */
type FileState = { kind: "usable" } | { kind: "broken" | "unreadable"; reason: string; use: SettingsFileUse };

/** Whether the program writes a settings file, or only reads what the user wrote by hand. */
export type SettingsFileUse = "written" | "read only";

/** The back end's text for a file that is not UTF-8. */
const NOT_UTF8 = "stream did not contain valid UTF-8";
/** How many copies of one file may stand beside it. */
const MAX_COPIES = 100;

let io: SettingsFilesIo | null = null;
const states = new Map<string, FileState>();
const writes = new Map<string, Promise<unknown>>();

/** Connects the page (and, in tests, a fake); forgets what was read before. */
export function connectSettingsFiles(page: SettingsFilesIo): void {
  io = page;
  states.clear();
  writes.clear();
}

function page(): SettingsFilesIo {
  if (!io) {
    throw new Error("the settings files are not connected");
  }
  return io;
}

/** How a file is named to the user: its path from the workspace's ".orlumi" folder on. */
export function settingsFileLabel(path: string): string {
  const at = path.lastIndexOf("/.orlumi/");
  return at >= 0 ? path.slice(at + 1) : path.slice(path.lastIndexOf("/") + 1);
}

/** The n-th name (from 1) for a copy of a file kept beside it: "name.bad", then "name.bad.2", ... */
export function keptCopyPath(path: string, n: number): string {
  return n === 1 ? `${path}.bad` : `${path}.bad.${n}`;
}

/** A value as a reason quotes it: its JSON, cut short. */
export function shownValue(value: unknown): string {
  const text = JSON.stringify(value) ?? String(value);
  return text.length > 24 ? `${text.slice(0, 23)}…` : text;
}

/** A reason for a value of the wrong type: `"fontSize" is "20", not a whole number ...`. */
export function wrongType(what: string, value: unknown, expectedText: string): string {
  return strings.wrongType(what, shownValue(value), expectedText);
}

/**
 * The judgement of a JSON settings file's text: empty, not JSON, or what
 * `check` finds in its value (null when usable).
 */
export function jsonSettingsProblem(text: string, check: (value: unknown) => string | null): string | null {
  if (text.trim() === "") {
    return strings.empty;
  }
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return strings.notJson(errorText(error));
  }
  return check(value);
}

/** The judgement of a settings file that must hold one JSON object: empty, not JSON, or not an object. */
export function objectSettingsProblem(text: string): string | null {
  return jsonSettingsProblem(text, (value) => (isRecord(value) ? null : wrongType("the file", value, expected.object)));
}

function settle(path: string, next: FileState): void {
  const before = states.get(path);
  states.set(path, next);
  if (next.kind === "usable" || (before !== undefined && before.kind === next.kind && before.reason === next.reason)) {
    return;
  }
  const what = next.use === "read only" ? strings.defaultsOnly : next.kind === "broken" ? strings.keepFirst : strings.leftAlone;
  page().notify(path, strings.unreadTitle(settingsFileLabel(path)), [next.reason, what]);
}

/**
 * Reads a settings file: its text when the judge takes it, else null (use
 * the defaults). A file that is there but cannot be used is reported to the
 * user, once for as long as it stays so, and its next write keeps it first.
 */
export async function readSettingsFile(path: string, judge: SettingsJudge, use: SettingsFileUse = "written"): Promise<string | null> {
  let text: string;
  try {
    text = await page().readText(path);
  } catch (error) {
    const message = errorText(error);
    if (isMissingFileError(message)) {
      settle(path, { kind: "usable" });
    } else if (message === NOT_UTF8) {
      settle(path, { kind: "broken", reason: strings.notUtf8, use });
    } else {
      settle(path, { kind: "unreadable", reason: message, use });
    }
    return null;
  }
  const problem = judge(text);
  settle(path, problem === null ? { kind: "usable" } : { kind: "broken", reason: problem, use });
  return problem === null ? text : null;
}

/** The first copy name beside the file that nothing stands at. */
async function freeCopyPath(path: string): Promise<string | null> {
  for (let n = 1; n <= MAX_COPIES; n += 1) {
    const candidate = keptCopyPath(path, n);
    try {
      await page().readText(candidate);
    } catch (error) {
      if (isMissingFileError(errorText(error))) {
        return candidate;
      }
    }
  }
  return null;
}

// Before a write over a file that could not be used: its bytes (as they are
// now, perhaps mended meanwhile) are copied beside it, or the write is refused.
async function keepUnusable(path: string): Promise<void> {
  const state = states.get(path);
  if (state === undefined || state.kind === "usable") {
    return;
  }
  const label = settingsFileLabel(path);
  let bytes: number[];
  try {
    bytes = await page().readBytes(path);
  } catch (error) {
    if (isMissingFileError(errorText(error))) {
      states.set(path, { kind: "usable" });
      return;
    }
    throw strings.notReplaced(label, state.reason);
  }
  const copy = await freeCopyPath(path);
  if (copy === null) {
    throw strings.notKept(label, strings.tooManyCopies);
  }
  try {
    await page().writeBytes(copy, bytes);
  } catch (error) {
    throw strings.notKept(label, errorText(error));
  }
  states.set(path, { kind: "usable" });
  page().notify(path, strings.keptTitle(label, copy.slice(copy.lastIndexOf("/") + 1)), [strings.kept]);
}

/**
 * Writes a settings file through `write`, one write of a path at a time. A
 * file whose last read found it unusable is first kept beside it; when that
 * cannot be done, `write` is not run and the promise rejects with the reason
 * (text). A rejection of `write` passes through.
 */
export function writeSettingsFile(path: string, write: () => Promise<unknown>): Promise<void> {
  const before = writes.get(path) ?? Promise.resolve();
  const mine = before
    .catch(() => undefined)
    .then(async () => {
      await keepUnusable(path);
      await write();
    });
  writes.set(path, mine);
  return mine;
}
