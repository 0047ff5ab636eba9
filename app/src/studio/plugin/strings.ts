// Texts of the studio's always-loaded registration.

/** Texts shown before the studio itself has loaded. */
export const pluginTexts = {
  panelTitle: "Carnatic",
  loadFailed: (error: string) => `music studio could not load: ${error}`,
  /** A template's title: the kriti, its raga and its composer's last name. */
  templateTitle: (name: string, raga: string, composer: string) => `${name} · ${raga} · ${composer}`,
} as const;
