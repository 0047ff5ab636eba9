// The key store on the page: its file in the assistant's storage folder,
// the passphrase and key prompts (the password prompt's overlay, which keeps
// every key press to itself), and the "AI API keys" manager.

import { writeFile } from "../../backend";
import { el, secretPrompt } from "../../shell/frame";
import { readSettingsFile, writeSettingsFile } from "../../shell/settings-files";
import type { PluginApi } from "../host";
import {
  KEYS_FILE,
  aiKey,
  aiProviders,
  connectKeyStore,
  hasStoredKey,
  loadAiKeys,
  aiKeysRead,
  keyStoreProblem,
  managerStateText,
  passphraseProblem,
  removeAiKey,
  setAiKey,
  valueProblem,
} from "./model";
import { STORAGE_NAME } from "./settings";
import { strings } from "./strings";

/** Asks for the passphrase; with `confirm` a new one, typed twice. Null when cancelled. */
export function aiPassphrasePrompt(title: string, confirm: boolean): Promise<string | null> {
  return secretPrompt({
    title,
    placeholder: strings.passphrasePlaceholder,
    confirmPlaceholder: confirm ? strings.confirmPassphrasePlaceholder : undefined,
    okLabel: confirm ? strings.create : strings.unlock,
    problem: passphraseProblem,
  });
}

/** Asks for a key; its text trimmed, or null when cancelled. */
export async function aiValuePrompt(title: string, placeholder: string): Promise<string | null> {
  const value = await secretPrompt({ title, placeholder, okLabel: strings.save, problem: (first) => valueProblem(first) });
  return value === null ? null : value.trim();
}

/** Connects the key store to the open folder's key file, the prompts, the status line and the panel. */
export function connectAiKeys(api: PluginApi, changed: () => void): void {
  const path = (): string => {
    const folder = api.storageDir(STORAGE_NAME);
    if (folder === null) {
      throw new Error("no folder open");
    }
    return `${folder}/${KEYS_FILE}`;
  };
  connectKeyStore({
    folderOpen: () => api.storageDir(STORAGE_NAME) !== null,
    // A file that is there but cannot be read is reported, and kept
    // beside it before a new store is written over it.
    read: async () => {
      const text = await readSettingsFile(path(), keyStoreProblem);
      if (text === null) {
        throw new Error("no usable key file");
      }
      return text;
    },
    write: async (contents) => {
      const file = path();
      await writeSettingsFile(file, () => writeFile({ path: file, contents }));
    },
    askPassphrase: aiPassphrasePrompt,
    askValue: aiValuePrompt,
    setStatus: (text) => api.setStatus(text),
    changed,
  });
}

function keyRow(providerId: string, label: string, rebuild: () => void): HTMLElement {
  const stored = hasStoredKey(providerId);
  const set = el("button", "ai-key-set", stored ? strings.managerChange : strings.managerSet);
  set.type = "button";
  set.addEventListener("click", () => void setAiKey(providerId).then(rebuild));
  const remove = el("button", "ai-key-del", strings.managerRemove);
  remove.type = "button";
  remove.disabled = !stored;
  remove.addEventListener("click", () => void removeAiKey(providerId).then(rebuild));
  const row = el(
    "div",
    "ai-key-row",
    el("span", "ai-key-lbl", label),
    el("span", "ai-key-st", managerStateText(aiKey(providerId) !== null, stored)),
    set,
    remove,
  );
  row.dataset.p = providerId;
  return row;
}

/** The "AI API keys" dialog: each provider's key state, to set, change or remove. */
export async function openAiKeyManager(): Promise<void> {
  if (!aiKeysRead()) {
    await loadAiKeys();
  }
  const list = el("div", "ai-keys-list");
  const rebuild = (): void => {
    list.replaceChildren(
      ...aiProviders.filter((row) => row.needsKey || row.allowsKey).map((row) => keyRow(row.id, row.label, rebuild)),
    );
  };
  rebuild();
  const done = el("button", "pass-ok choice-btn primary", strings.managerDone);
  done.type = "button";
  const back = el("div", "pass-back", el("div", "pass-box", el("div", "pass-title", strings.managerTitle), list, el("div", "pass-row", done)));
  back.setAttribute("role", "dialog");
  const close = (): void => back.remove();
  done.addEventListener("click", close);
  back.addEventListener("mousedown", (event) => {
    if (event.target === back) {
      close();
    }
  });
  document.body.append(back);
}
