// A long text cut into parts for drawing: a chat bubble shows each part as a
// block of its own, so that the text growing at its end lays out its last
// part again, not the whole reply.

/** How long a part grows before the next line break ends it, in UTF-16 code units. */
export const TEXT_BLOCK_SIZE = 4096;

/**
 * Cuts `text` into parts, each ended by the first line break after it has
 * reached `size` (the last part ends where the text does). Shown one below
 * the other as blocks that keep white space, the parts look exactly as the
 * whole text does in one block: a line break at the end of a block starts no
 * line of its own. A text without line breaks stays whole.
 */
export function textBlocks(text: string, size = TEXT_BLOCK_SIZE): string[] {
  const parts: string[] = [];
  let start = 0;
  while (text.length - start > size) {
    const lineEnd = text.indexOf("\n", start + size - 1);
    if (lineEnd < 0) {
      break;
    }
    parts.push(text.slice(start, lineEnd + 1));
    start = lineEnd + 1;
  }
  if (start < text.length || parts.length === 0) {
    parts.push(text.slice(start));
  }
  return parts;
}
