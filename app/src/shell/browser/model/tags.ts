// Tags and their colours: a colour for every tag, stable without any
// setting, and the workspace's own choice where it has one.

import type { FileEntry } from "../../../backend/records";

/**
 * A tag's colour: the workspace's non-empty choice, else a hue from the tag's
 * UTF-16 code units (h = h × 31 + c, modulo 2^32) as "hsl(<h mod 360> 55% 48%)".
 */
export function tagColor(tag: string, tagColors: Readonly<Record<string, string>>): string {
  const stored = Object.hasOwn(tagColors, tag) ? tagColors[tag] : undefined;
  if (stored) {
    return stored;
  }
  let hash = 0;
  for (let at = 0; at < tag.length; at += 1) {
    hash = (Math.imul(hash, 31) + tag.charCodeAt(at)) >>> 0;
  }
  return `hsl(${hash % 360} 55% 48%)`;
}

/** A stored colour that a colour chooser can start from: "#" and six hexadecimal digits; null otherwise. */
export function hexColour(value: string | undefined): string | null {
  return value !== undefined && /^#[0-9a-f]{6}$/i.test(value) ? value : null;
}

/**
 * The text colour that reads on a chip of that background: dark on a light
 * chosen colour, white on everything else (the generated hues are mid-dark).
 */
export function chipTextColour(background: string): string {
  const hex = hexColour(background);
  if (hex === null) {
    return "#ffffff";
  }
  const [r, g, b] = [1, 3, 5].map((at) => Number.parseInt(hex.slice(at, at + 2), 16) / 255) as [number, number, number];
  const luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  return luminance > 0.6 ? "#14212e" : "#ffffff";
}

/** A tag and how many notes carry it. */
export interface TagCount {
  tag: string;
  count: number;
}

/** Every tag of the listing with its number of notes, ordered by `compare`. */
export function tagCounts(listing: readonly FileEntry[], compare: (a: string, b: string) => number): TagCount[] {
  const counts = new Map<string, number>();
  for (const entry of listing) {
    for (const tag of new Set(entry.tags)) {
      counts.set(tag, (counts.get(tag) ?? 0) + 1);
    }
  }
  return [...counts].map(([tag, count]) => ({ tag, count })).sort((a, b) => compare(a.tag, b.tag));
}
