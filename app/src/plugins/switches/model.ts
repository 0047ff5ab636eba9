// The per-workspace switches of the core plugins as stored in the workspace:
// reading the file's text into switches and writing them back. No DOM.

import { isRecord } from "../../lib";
import { expected, jsonSettingsProblem, wrongType } from "../../shell/settings-files/model";

/** Plugin id -> the stored value; a value that is neither null nor absent decides by its truth. */
export type CorePluginState = ReadonlyMap<string, unknown>;

/** The switches' file below the workspace folder. */
export const CORE_PLUGINS_FILE = ".orlumi/core-plugins.json";

/** The switches' file of a workspace folder. */
export function corePluginsPath(root: string): string {
  return `${root}/${CORE_PLUGINS_FILE}`;
}

/**
 * The switches a file holds: the entries of its JSON object, values as
 * written. Text that is not JSON, or JSON that is not an object (null
 * included), holds none.
 */
export function readCorePluginState(text: string): Map<string, unknown> {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return new Map();
  }
  return isRecord(value) ? new Map(Object.entries(value)) : new Map();
}

/**
 * Why a file's text holds no switches although it is there (it is not JSON,
 * or its value is neither an object nor null), or null when it can be read.
 */
export function corePluginStateProblem(text: string): string | null {
  return jsonSettingsProblem(text, (value) => (value === null || isRecord(value) ? null : wrongType("the file", value, expected.object)));
}

/** The file's text for the switches: one JSON object, two-space indent, no line break at the end. */
export function corePluginStateText(state: CorePluginState): string {
  return JSON.stringify(Object.fromEntries(state), null, 2);
}
