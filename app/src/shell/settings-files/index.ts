// The workspace's JSON settings files, read and written under one rule (see
// model.ts), connected to the back end's file commands and the page's notice.

import { loadDocument, readFileBytes, writeBytes } from "../../backend";
import { showNotice } from "../frame";
import { connectSettingsFiles } from "./model";

export { jsonSettingsProblem, objectSettingsProblem, readSettingsFile, shownValue, writeSettingsFile, type SettingsFileUse, type SettingsJudge } from "./model";

connectSettingsFiles({
  readText: (path) => loadDocument({ path }),
  readBytes: (path) => readFileBytes({ path }),
  writeBytes: async (path, bytes) => {
    await writeBytes({ path, bytes });
  },
  notify: showNotice,
});
