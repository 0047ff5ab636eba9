// The path bar under the editor: the note shown, or the open folder.

import { byId } from "../frame";
import { workspaceState } from "../workspace";
import { documentState, pathbarText } from "./model";

/** Shows a note path (or, with none, the open folder) in the path bar. */
export function updatePathbar(path: string | null = documentState().currentPath): void {
  const text = pathbarText(path, workspaceState().vaultRoot);
  const bar = byId("pathbarText");
  bar.textContent = text;
  bar.title = text;
}
