// The texts of the Backlinks panel.

/** The Backlinks plugin's texts. */
export const strings = {
  name: "Backlinks",
  description: "Sidebar panel of notes that mention the current note.",
  panelTitle: "Backlinks",
  showCommand: "Show Backlinks",
  openNote: "Open a note to see what links to it.",
  searching: "Searching…",
  noneStart: "No notes mention ",
  noneEnd: " yet.",
  head: (count: number, stem: string) => `${count} mention${count === 1 ? "" : "s"} of “${stem}”`,
} as const;
