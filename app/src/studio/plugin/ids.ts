// The names under which the studio registers and stores.

/** The studio's plugin id, side-panel id and storage folder name. */
export const studioIds = {
  plugin: "carnatic",
  panel: "carnatic",
  storage: "carnatic",
  /** Template ids are this followed by a kriti's id; the palette adds "tpl." in front. */
  kritiTemplate: "kriti.",
} as const;
