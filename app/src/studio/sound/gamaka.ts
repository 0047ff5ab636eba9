// Gamaka pitch curves: how far, in cents, each gamaka bends a note over its
// length, and the curve of playback values a note follows.

/** Notes this short or shorter keep a steady pitch whatever their gamaka. */
export const shortestBentNote = 0.05;

/** Points of a note's pitch curve. */
export const pitchCurvePoints = 29;

/**
 * Cents of pitch offset at fraction t (0..1) of a note with the gamaka symbol:
 * kampita "~" 55 · sin(3πt); andola "w" 70 · sin(2πt); sphurita "^" up
 * 200 cents over the first 18 % and back by 34 %; jaru "/" from 300 cents
 * below and "\" from 300 above, reaching the note at 40 %; 0 for any other.
 */
export function gamakaCents(symbol: string | undefined, t: number): number {
  switch (symbol) {
    case "~":
      return 55 * Math.sin(3 * Math.PI * t);
    case "w":
      return 70 * Math.sin(2 * Math.PI * t);
    case "^":
      if (t < 0.18) {
        return (200 * t) / 0.18;
      }
      return t < 0.34 ? 200 * (1 - (t - 0.18) / 0.16) : 0;
    case "/":
      return -300 * (1 - Math.min(1, t / 0.4));
    case "\\":
      return 300 * (1 - Math.min(1, t / 0.4));
    default:
      return 0;
  }
}

/**
 * The pitch curve of a note: 29 values base · 2^(cents / 1200) at fractions
 * k / 28, or undefined (a steady pitch) when the note has no gamaka, gamaka
 * playback is off, or the note lasts 0.05 s or less.
 */
export function pitchCurve(
  base: number,
  symbol: string | undefined,
  duration: number,
  gamakaPlayback: boolean,
): Float32Array | undefined {
  if (symbol === undefined || !gamakaPlayback || duration <= shortestBentNote) {
    return undefined;
  }
  const curve = new Float32Array(pitchCurvePoints);
  for (let k = 0; k < pitchCurvePoints; k += 1) {
    curve[k] = base * 2 ** (gamakaCents(symbol, k / (pitchCurvePoints - 1)) / 1200);
  }
  return curve;
}
