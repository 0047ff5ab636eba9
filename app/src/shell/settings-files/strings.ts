// The texts about settings files that could not be read.

/** Why a file could not be used, and what happens with it. */
export const strings = {
  unreadTitle: (label: string) => `Could not read ${label}`,
  keepFirst: "Defaults are used in its place. Before this file is written again, yours is kept beside it as a .bad copy.",
  leftAlone: "Defaults are used in its place, and it will not be written over.",
  defaultsOnly: "Defaults are used in its place until it is mended and the folder is opened again.",
  keptTitle: (label: string, copy: string) => `Kept ${label} as ${copy}`,
  kept: "It could not be read; the changed settings were written in its place.",
  notReplaced: (label: string, reason: string) => `${label} could not be read (${reason}); it was left as it is`,
  notKept: (label: string, error: string) => `${label} could not be kept beside it (${error}); it was left as it is`,
  tooManyCopies: "too many earlier copies",
  empty: "the file is empty",
  notJson: (message: string) => `not valid JSON (${message})`,
  notUtf8: "not UTF-8 text",
  wrongType: (what: string, shown: string, expected: string) => `${what} is ${shown}, not ${expected}`,
} as const;

/** What a value of each JSON type is called in a reason. */
export const expected = {
  boolean: "true or false",
  text: "a text",
  whole: "a whole number from 0 to 4294967295",
  object: "an object",
} as const;
