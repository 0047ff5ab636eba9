// A note may begin with U+FEFF, a byte-order mark written by editors on
// Windows: it is no part of the note's first line, which the page reads as the
// back end does, from after it. The text keeps it, so a save writes it back.

/** U+FEFF, the byte-order mark. */
export const BYTE_ORDER_MARK = "\ufeff";

/** The length of the byte-order mark at the start of the text: 1, or 0 without one. */
export function byteOrderMarkLength(text: string): number {
  return text.startsWith(BYTE_ORDER_MARK) ? 1 : 0;
}
