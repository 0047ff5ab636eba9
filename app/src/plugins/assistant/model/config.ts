// The assistant's per-workspace settings file: provider, model and the base
// addresses typed, read over what is in memory and written back whole.

import { isRecord } from "../../../lib";
import { objectSettingsProblem } from "../../../shell/settings-files/model";

/** The settings the file holds, in the order they are written. */
export interface AiConfig {
  provider: string;
  model: string;
  /** Provider id -> the base address the user typed. */
  baseUrls: Record<string, unknown>;
}

/** The settings file's name inside the assistant's storage folder. */
export const CONFIG_FILE = "config.json";

/**
 * The settings after reading a file's text over `current`: a provider and a
 * model that are non-empty texts, and base addresses that form an object,
 * replace what is in memory; anything else, and text that is not JSON, keeps
 * it. Nothing is reset first, so values of a folder opened before stay.
 */
export function readAiConfig(text: string, current: AiConfig): AiConfig {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return current;
  }
  if (!isRecord(parsed)) {
    return current;
  }
  const { provider, model, baseUrls } = parsed;
  return {
    provider: typeof provider === "string" && provider !== "" ? provider : current.provider,
    model: typeof model === "string" && model !== "" ? model : current.model,
    baseUrls: isRecord(baseUrls) ? baseUrls : current.baseUrls,
  };
}

/** Why a settings file's text is read as nothing at all (not JSON, or not an object), or null when it can be read. */
export const aiConfigProblem: (text: string) => string | null = objectSettingsProblem;

/** The file's text: the three keys in order, two-space indent. */
export function aiConfigText(config: AiConfig): string {
  return JSON.stringify({ provider: config.provider, model: config.model, baseUrls: config.baseUrls }, null, 2);
}
