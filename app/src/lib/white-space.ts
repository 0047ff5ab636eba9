// Unicode's White_Space characters, as the back end trims and skips them, so
// that the page reads a note's lines by the same rule.

/** A regular-expression class of one White_Space character. */
export const WHITE_SPACE = "[\\t-\\r \\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000]";

const TRAILING = new RegExp(`${WHITE_SPACE}+$`);

/** The text without the White_Space at its end. */
export function trimEndWhiteSpace(text: string): string {
  return text.replace(TRAILING, "");
}
