// The texts the plugin host shows.

/** The plugin host's own texts. */
export const strings = {
  unknownCommand: (id: string) => `Unknown command: ${id}`,
  templateCommand: (title: string) => `New note — ${title}`,
} as const;
