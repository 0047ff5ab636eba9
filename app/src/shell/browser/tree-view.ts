// The folder tree in the sidebar's Files pane: All Notes, then the folders
// ("notebooks") of the listing, each opening to its subfolders.

import { byId, el, icon } from "../frame";
import { selectFolder } from "./browse";
import { workspaceState } from "../workspace";
import { compareText } from "./collate";
import { CHEVRON_ICON, FOLDER_ICON, FOLDER_OPEN_ICON, STACK_ICON } from "./icons";
import { browserState, folderExpanded, folderToggled, visibleFolders, type FolderRow } from "./model";
import { strings } from "./strings";

function treeRow(className: string, indent: number, ...children: (Node | string)[]): HTMLElement {
  const row = el("div", className, ...children);
  row.style.paddingLeft = `${indent}px`;
  return row;
}

function folderRow({ node, depth }: FolderRow, scope: string): HTMLElement {
  const chevron = icon(["chev", node.expanded ? "open" : "", node.dirs.size === 0 ? "leaf" : ""].filter(Boolean).join(" "), ...CHEVRON_ICON);
  const row = treeRow(
    node.rel === scope ? "trow tdir active" : "trow tdir",
    8 + 13 * depth,
    chevron,
    icon("ticon", ...(node.expanded ? FOLDER_OPEN_ICON : FOLDER_ICON)),
    el("span", "nm", node.name),
    el("span", "badge", String(node.count)),
  );
  row.dataset.rel = node.rel;
  chevron.addEventListener("click", (event) => {
    event.stopPropagation();
    folderToggled(node.rel);
    renderFolderTree();
  });
  row.addEventListener("click", () => {
    folderExpanded(node.rel);
    selectFolder(node.rel);
  });
  return row;
}

/** Draws the folder tree into #filelist. */
export function renderFolderTree(): void {
  const list = byId("filelist");
  const { fileListing } = workspaceState();
  if (fileListing.length === 0) {
    list.replaceChildren(el("div", "side-empty", el("div", "", strings.noFolderOpen), el("div", "", strings.openFolderHint)));
    return;
  }
  const { folderTree, folderScope } = browserState();
  const all = treeRow(
    folderScope === "" ? "trow tall active" : "trow tall",
    10,
    icon("ticon", ...STACK_ICON),
    el("span", "nm", strings.allNotes),
    el("span", "badge", String(fileListing.length)),
  );
  all.addEventListener("click", () => selectFolder(""));
  list.replaceChildren(all, ...visibleFolders(folderTree, compareText).map((row) => folderRow(row, folderScope)));
}
