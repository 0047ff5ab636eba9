// Editor positions and the back end's byte offsets. The editors count UTF-16
// code units, the back end counts bytes of UTF-8; these helpers convert
// between the two and find the one replacement between two texts. They walk
// code units by index rather than splitting strings into arrays, so a
// megabyte note costs one pass and no copies.

import type { EditDto } from "../backend/records";

function isHighSurrogate(unit: number): boolean {
  return unit >= 0xd800 && unit <= 0xdbff;
}

function isLowSurrogate(unit: number): boolean {
  return unit >= 0xdc00 && unit <= 0xdfff;
}

/** Whether a surrogate pair starts at `at`. */
function pairAt(text: string, at: number): boolean {
  return isHighSurrogate(text.charCodeAt(at)) && at + 1 < text.length && isLowSurrogate(text.charCodeAt(at + 1));
}

/**
 * The UTF-8 length of the code units from..to of a text. A lone surrogate
 * counts 3 bytes, as the replacement character it is encoded as.
 */
function utf8LengthOf(text: string, from: number, to: number): number {
  let bytes = 0;
  for (let at = from; at < to; at += 1) {
    const unit = text.charCodeAt(at);
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (at + 1 < to && pairAt(text, at)) {
      bytes += 4;
      at += 1;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

/** The number of bytes of a text's UTF-8 encoding. */
export function utf8Length(text: string): number {
  return utf8LengthOf(text, 0, text.length);
}

/**
 * The editor position of a byte offset into the text's UTF-8 encoding. An
 * offset inside a character gives the position after it; an offset at or past
 * the end gives the text's length.
 */
export function byteToPos(text: string, offset: number): number {
  return bytesToPositions(text, [offset])[0]!;
}

/**
 * The editor positions of many byte offsets, as `byteToPos` gives each, in
 * one walk over the text: a note's problems cost one pass, not one each.
 */
export function bytesToPositions(text: string, offsets: readonly number[]): number[] {
  const order = offsets.map((_, index) => index).sort((a, b) => offsets[a]! - offsets[b]!);
  const positions = new Array<number>(offsets.length);
  let bytes = 0;
  let at = 0;
  for (const index of order) {
    const offset = offsets[index]!;
    while (at < text.length && bytes < offset) {
      const unit = text.charCodeAt(at);
      if (unit < 0x80) {
        bytes += 1;
        at += 1;
      } else if (unit < 0x800) {
        bytes += 2;
        at += 1;
      } else if (pairAt(text, at)) {
        bytes += 4;
        at += 2;
      } else {
        bytes += 3;
        at += 1;
      }
    }
    positions[index] = at;
  }
  return positions;
}

/**
 * The one replacement that turns `before` into `after`, in UTF-8 byte offsets
 * into `before`: the longest common prefix is kept first, then the longest
 * common suffix of what remains, both whole characters, never overlapping.
 * Equal texts give an empty replacement of an empty range.
 */
export function splitEdit(before: string, after: string): EditDto {
  const shorter = Math.min(before.length, after.length);
  let prefix = 0;
  while (prefix < shorter && before.charCodeAt(prefix) === after.charCodeAt(prefix)) {
    prefix += 1;
  }
  // Equal high surrogates followed by different low ones: the character differs.
  if (prefix > 0 && isHighSurrogate(before.charCodeAt(prefix - 1))) {
    prefix -= 1;
  }
  const room = shorter - prefix;
  let suffix = 0;
  while (
    suffix < room &&
    before.charCodeAt(before.length - 1 - suffix) === after.charCodeAt(after.length - 1 - suffix)
  ) {
    suffix += 1;
  }
  // A suffix that begins on a low surrogate would split its character.
  if (suffix > 0 && isLowSurrogate(before.charCodeAt(before.length - suffix))) {
    suffix -= 1;
  }
  const start = utf8LengthOf(before, 0, prefix);
  return {
    start,
    end: start + utf8LengthOf(before, prefix, before.length - suffix),
    replacement: after.slice(prefix, after.length - suffix),
  };
}

/** Whether an edit changes nothing. */
export function isNoChange(edit: EditDto): boolean {
  return edit.start === edit.end && edit.replacement === "";
}
