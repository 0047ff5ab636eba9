// The folder tree of the listing: one node per folder named in the notes'
// relative paths, each with the notes directly in it and the number of notes
// in it and below it.

import type { FileEntry } from "../../../backend/records";

/** A folder of the listing. */
export interface FolderNode {
  /** The folder's own name; "" for the root. */
  name: string;
  /** Its path relative to the workspace, the names joined by "/"; "" for the root. */
  rel: string;
  /** Child folder name -> its node. */
  dirs: Map<string, FolderNode>;
  /** The notes directly in this folder. */
  files: FileEntry[];
  /** The notes in this folder and all its subfolders. */
  count: number;
  /** Whether the tree shows its children; false when built. */
  expanded: boolean;
}

function folderNode(name: string, rel: string): FolderNode {
  return { name, rel, dirs: new Map(), files: [], count: 0, expanded: false };
}

/** Builds the tree from the listing's relative paths; every folder starts collapsed. */
export function buildFolderTree(listing: readonly FileEntry[]): FolderNode {
  const root = folderNode("", "");
  for (const entry of listing) {
    const segments = entry.rel.split("/");
    let node = root;
    node.count += 1;
    for (const name of segments.slice(0, -1)) {
      let child = node.dirs.get(name);
      if (!child) {
        child = folderNode(name, node.rel === "" ? name : `${node.rel}/${name}`);
        node.dirs.set(name, child);
      }
      node = child;
      node.count += 1;
    }
    node.files.push(entry);
  }
  return root;
}

/** The folder at a relative path, or undefined. */
export function findFolder(root: FolderNode, rel: string): FolderNode | undefined {
  if (rel === "") {
    return root;
  }
  let node: FolderNode | undefined = root;
  for (const name of rel.split("/")) {
    node = node?.dirs.get(name);
  }
  return node;
}

/** One row of the drawn tree: a folder and its depth (0 for top-level folders). */
export interface FolderRow {
  node: FolderNode;
  depth: number;
}

/** The folders the tree shows, depth first, children ordered by `compare` on their names. */
export function visibleFolders(root: FolderNode, compare: (a: string, b: string) => number): FolderRow[] {
  const rows: FolderRow[] = [];
  const visit = (node: FolderNode, depth: number): void => {
    for (const child of [...node.dirs.values()].sort((a, b) => compare(a.name, b.name))) {
      rows.push({ node: child, depth });
      if (child.expanded) {
        visit(child, depth + 1);
      }
    }
  };
  visit(root, 0);
  return rows;
}
