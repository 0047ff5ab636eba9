// The texts of the daily notes.

/** The Daily Notes plugin's texts. */
export const strings = {
  name: "Daily Notes",
  description: "Open or create today's dated note (Daily/YYYY-MM-DD.md).",
  command: "Open today's daily note",
  noFolder: "Open a vault first to use Daily Notes",
  opened: (date: string) => `daily note — ${date}`,
  error: "daily note error",
} as const;
