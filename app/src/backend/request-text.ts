// The text of a request, written directly when it carries bytes. A clip
// crosses to the back end as a JSON array of its byte values: made into an
// array of numbers and then stringified, a 5 MB clip costs seconds of the
// page's time; here the digits of every byte go straight into one buffer,
// which the transport sends as it is. The text is the same either way.

/** A request's JSON text: a string, or its UTF-8 bytes. */
export type RequestText = string | Uint8Array<ArrayBuffer>;

const comma = 0x2c;
const closeBracket = 0x5d;

/** Each byte value's digits and a comma, four places per value; `digitWidths` says how many are used. */
const digitTable = new Uint8Array(256 * 4);
const digitWidths = new Uint8Array(256);
for (let value = 0; value < 256; value += 1) {
  const text = `${value},`;
  digitWidths[value] = text.length;
  for (let at = 0; at < text.length; at += 1) {
    digitTable[value * 4 + at] = text.charCodeAt(at);
  }
}

/**
 * Writes `[b0,b1,...]` for `bytes` into `out` from `at`, which must have room
 * for four places per byte and two more; answers where the text ends.
 */
function writeByteArray(bytes: Uint8Array, out: Uint8Array, at: number): number {
  out[at] = 0x5b;
  let end = at + 1;
  for (let index = 0; index < bytes.length; index += 1) {
    const value = bytes[index]!;
    const from = value << 2;
    // Four places at once (the spare ones are overwritten by the next value).
    out[end] = digitTable[from]!;
    out[end + 1] = digitTable[from + 1]!;
    out[end + 2] = digitTable[from + 2]!;
    out[end + 3] = digitTable[from + 3]!;
    end += digitWidths[value]!;
  }
  if (bytes.length > 0) {
    end -= 1; // the last value's comma
  }
  out[end] = closeBracket;
  return end + 1;
}

/**
 * The JSON text of the request `{cmd, args}`, exactly as `JSON.stringify`
 * writes it with every `Uint8Array` among the arguments as an array of its
 * byte values. Without one it is that string; with one it is the text's
 * UTF-8 bytes, the byte arrays' digits written straight into them.
 */
export function requestText(cmd: string, args: Record<string, unknown>): RequestText {
  const keys = Object.keys(args);
  if (!keys.some((key) => args[key] instanceof Uint8Array)) {
    return JSON.stringify({ cmd, args });
  }
  const encoder = new TextEncoder();
  // The text between the byte arrays, each piece as JSON.stringify writes its member.
  const pieces: (Uint8Array | Uint8Array[])[] = [];
  let length = 0;
  let text = `{"cmd":${JSON.stringify(cmd)},"args":{`;
  let members = 0;
  for (const key of keys) {
    const value = args[key];
    if (value instanceof Uint8Array) {
      text += `${members > 0 ? "," : ""}${JSON.stringify(key)}:`;
      const head = encoder.encode(text);
      pieces.push(head, [value]);
      length += head.length + value.length * 4 + 2;
      text = "";
      members += 1;
      continue;
    }
    // Written as a member of its own, so that toJSON gets its key and a value
    // JSON leaves out (undefined, a function) is left out here too.
    const member = JSON.stringify({ [key]: value }).slice(1, -1);
    if (member !== "") {
      text += `${members > 0 ? "," : ""}${member}`;
      members += 1;
    }
  }
  const tail = encoder.encode(`${text}}}`);
  pieces.push(tail);
  length += tail.length;

  const out = new Uint8Array(length);
  let at = 0;
  for (const piece of pieces) {
    if (piece instanceof Uint8Array) {
      out.set(piece, at);
      at += piece.length;
    } else {
      at = writeByteArray(piece[0]!, out, at);
    }
  }
  return out.subarray(0, at);
}
