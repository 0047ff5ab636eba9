// A note's own line breaks around an editor's text. The editors keep lines,
// not the breaks between them: every break of a note ("\r\n", "\n" or a lone
// "\r") reads back as "\n". A note whose breaks are mixed must still come
// back byte for byte where it was not edited, or every save would rewrite it
// whole.

const CR = 0x0d;
const LF = 0x0a;

/** The line break most of a text's lines end with; "\n" when none is more common (or there is none). */
export function commonLineBreak(text: string): "\n" | "\r\n" | "\r" {
  let crlf = 0;
  let cr = 0;
  let lf = 0;
  for (let at = 0; at < text.length; at += 1) {
    const unit = text.charCodeAt(at);
    if (unit === CR) {
      if (text.charCodeAt(at + 1) === LF) {
        crlf += 1;
        at += 1;
      } else {
        cr += 1;
      }
    } else if (unit === LF) {
      lf += 1;
    }
  }
  if (crlf > lf && crlf >= cr) {
    return "\r\n";
  }
  return cr > lf && cr > crlf ? "\r" : "\n";
}

/** The length of the line break that starts at `at` in a note's text: 2 for "\r\n", 1 for "\n" or "\r", 0 for none. */
function breakAt(text: string, at: number): number {
  const unit = text.charCodeAt(at);
  if (unit === CR) {
    return text.charCodeAt(at + 1) === LF ? 2 : 1;
  }
  return unit === LF ? 1 : 0;
}

/** The length of the line break that ends just before `end` in a note's text, never reaching before `floor`. */
function breakBefore(text: string, end: number, floor: number): number {
  const unit = text.charCodeAt(end - 1);
  if (unit === LF) {
    return end - 2 >= floor && text.charCodeAt(end - 2) === CR ? 2 : 1;
  }
  return unit === CR ? 1 : 0;
}

/**
 * An editor's text (`edited`, its lines joined by "\n") with the line breaks
 * of its note as last read or saved (`loaded`): what the two share at their
 * start and at their end is taken from `loaded` as it stands, each line
 * break there its own ("\r\n", "\n" or a lone "\r"), and only the part
 * between comes from the editor, its breaks written as the note's most
 * common one. An unedited text so gives back `loaded` itself, and an edit
 * differs from `loaded` only where it was made.
 */
export function withLineBreaksOf(loaded: string, edited: string): string {
  // The common start: equal code units, or a break of the note against the editor's "\n".
  let head = 0;
  let editedHead = 0;
  while (head < loaded.length && editedHead < edited.length) {
    const unit = edited.charCodeAt(editedHead);
    const lineBreak = breakAt(loaded, head);
    if (lineBreak > 0 ? unit !== LF : unit !== loaded.charCodeAt(head)) {
      break;
    }
    head += lineBreak > 0 ? lineBreak : 1;
    editedHead += 1;
  }
  if (head === loaded.length && editedHead === edited.length) {
    return loaded;
  }
  // The common end, never reaching back into the common start.
  let tail = loaded.length;
  let editedTail = edited.length;
  while (tail > head && editedTail > editedHead) {
    const unit = edited.charCodeAt(editedTail - 1);
    const lineBreak = breakBefore(loaded, tail, head);
    if (lineBreak > 0 ? unit !== LF : unit !== loaded.charCodeAt(tail - 1)) {
      break;
    }
    tail -= lineBreak > 0 ? lineBreak : 1;
    editedTail -= 1;
  }
  let middle = edited.slice(editedHead, editedTail);
  if (middle.includes("\n")) {
    const lineBreak = commonLineBreak(loaded);
    if (lineBreak !== "\n") {
      middle = middle.replaceAll("\n", lineBreak);
    }
  }
  return loaded.slice(0, head) + middle + loaded.slice(tail);
}
