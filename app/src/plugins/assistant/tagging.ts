// The note list's "Generate tags with AI", connected to the assistant.

import { aiChat, errorText, loadDocument } from "../../backend";
import { setMetaForNotes, setNoteTagger } from "../../shell/browser";
import type { PluginApi } from "../host";
import { CONFIG_FILE, aiKey, aiSession, ensureAiKey, tagNotesWithAi } from "./model";
import { STORAGE_NAME } from "./settings";

/** Connects the note list's AI tagging to the configured provider. */
export function connectAiTagging(api: PluginApi): void {
  setNoteTagger((notes) =>
    tagNotesWithAi(notes, {
      readConfig: () => {
        const folder = api.storageDir(STORAGE_NAME);
        return folder === null ? Promise.reject(new Error("no folder open")) : loadDocument({ path: `${folder}/${CONFIG_FILE}` });
      },
      baseUrls: () => aiSession().baseUrls,
      ensureKey: ensureAiKey,
      apiKey: aiKey,
      readNote: (path) => loadDocument({ path }),
      chat: async (request) => {
        try {
          return await aiChat(request);
        } catch (error) {
          throw errorText(error);
        }
      },
      writeTags: (entries, tagsOf) => setMetaForNotes(entries, (entry) => ({ addTags: tagsOf(entry) })),
      setStatus: (text) => api.setStatus(text),
    }),
  );
}
