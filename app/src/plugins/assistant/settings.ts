// The assistant's settings file in the open folder, and the model list of the
// Ollama server.

import { aiOllamaModels, writeFile } from "../../backend";
import { readSettingsFile, writeSettingsFile } from "../../shell/settings-files";
import type { PluginApi } from "../host";
import {
  type AiProviderRow,
  CONFIG_FILE,
  aiBaseUrl,
  aiConfigOf,
  aiConfigProblem,
  aiConfigText,
  aiKey,
  aiSession,
  applyAiConfig,
  listedModels,
  readAiConfig,
  setModelCache,
} from "./model";

/** The assistant's storage folder's name under ".orlumi". */
export const STORAGE_NAME = "ai";

function configPath(api: PluginApi): string | null {
  const folder = api.storageDir(STORAGE_NAME);
  return folder === null ? null : `${folder}/${CONFIG_FILE}`;
}

/**
 * Reads the open folder's settings over those in memory. With no folder open
 * nothing happens; a missing or unreadable file changes nothing (one that is
 * there is reported).
 */
export async function loadAiConfig(api: PluginApi): Promise<void> {
  const path = configPath(api);
  if (path === null) {
    return;
  }
  const text = await readSettingsFile(path, aiConfigProblem);
  if (text === null) {
    return;
  }
  applyAiConfig(readAiConfig(text, aiConfigOf(aiSession())));
}

/**
 * Writes the settings in memory into the open folder; nothing without one,
 * and a failed write is dropped. A file that could not be read is kept
 * beside it first, or left alone.
 */
export async function saveAiConfig(api: PluginApi): Promise<void> {
  const path = configPath(api);
  if (path === null) {
    return;
  }
  const contents = aiConfigText(aiConfigOf(aiSession()));
  try {
    await writeSettingsFile(path, () => writeFile({ path, contents }));
  } catch {
    // The choice holds in memory until the window closes.
  }
}

/**
 * The model suggestions of a provider: for Ollama the models of its server,
 * asked once per window (a failure counts as an empty list and is not asked
 * again); for the others their own list.
 */
export async function fetchOllamaModels(row: AiProviderRow): Promise<readonly string[]> {
  if (row.id !== "ollama") {
    return listedModels(row);
  }
  const cached = aiSession().modelCache;
  if (cached !== null) {
    return cached;
  }
  // Drawings of the panel while the server is asked share the one question.
  asking ??= aiOllamaModels({ baseUrl: aiBaseUrl(row, aiSession().baseUrls), apiKey: aiKey(row.id) })
    .catch(() => [])
    .then((models) => {
      setModelCache(models);
      asking = undefined;
      return models;
    });
  return asking;
}

let asking: Promise<string[]> | undefined;
