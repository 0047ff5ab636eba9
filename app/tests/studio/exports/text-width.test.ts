// The width estimate of short texts: never narrower than the text drawn in a
// broad sans-serif face, and not far wider for the Latin lyrics most blocks
// carry.

import { describe, expect, it } from "vitest";
import { estimatedTextWidth } from "../../../src/studio/exports/text-width";

// Advances at 10.5 units measured in the browser (getBBox) in the default sans-serif face of a Debian desktop.
const measured: [string, number][] = [
  ["kamalavaasinimohana", 118.2],
  ["Tyāgarāja", 51.6],
  ["śrīrāma", 40.1],
  ["RAMA", 31.1],
  ["WWW", 31.8],
  ["sa", 11.9],
  ["கமலாம்பிகே", 51.8],
  ["ஸ்ரீ", 15],
  ["श्रीराम", 27.7],
  ["ರಾಮ", 18.9],
  ["ന", 10],
];

describe("estimatedTextWidth", () => {
  it.each(measured)("holds %s (%f drawn)", (text, width) => {
    expect(estimatedTextWidth(text, 10.5)).toBeGreaterThanOrEqual(width);
    if (/^[\p{Script=Latin}]+$/u.test(text)) {
      expect(estimatedTextWidth(text, 10.5)).toBeLessThan(width * 1.2);
    }
  });

  it("counts an accented letter as its base letter, written composed or not", () => {
    expect(estimatedTextWidth("kā", 10)).toBe(estimatedTextWidth("ka", 10));
    expect(estimatedTextWidth("ka\u0304", 10)).toBe(estimatedTextWidth("ka", 10));
    expect(estimatedTextWidth("", 10)).toBe(0);
  });
});
