// The texts of the folder tree, the note list, the tags pane and the search.

/** The browser's own texts. */
export const strings = {
  noFolderOpen: "No folder open.",
  openFolderHint: "Open a folder to browse notebooks.",
  allNotes: "All Notes",
  noFolder: "No folder",
  openFolderForNotes: "Open a folder (⌘/Ctrl+O, or the folder icon in the sidebar) to see your notes.",
  noNotes: "No notes in this notebook.",
  scope: (scope: string, count: number) => `${scope} · ${count}`,
  pinnedChip: "★ Pinned",
  pin: "★",
  pinTitle: "Favourite",
  encrypted: "🔒",
  encryptedTitle: "Encrypted at rest",
  noExcerpt: "—",
  tagChip: (tag: string) => `#${tag}`,
  clearTag: "✕",
  noTags: "No tags yet.",
  noTagsHint: "Add tags with the metadata button (top bar).",
  setColour: "Set colour",
  noMatches: "No matches.",
  outlineTitle: "Outline",
} as const;
