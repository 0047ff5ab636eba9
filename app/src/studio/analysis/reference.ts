// What a block asks the singer to sing: its notes as semitones, and its
// sections for practising one at a time.

import type { NotationBlock, NotationItem } from "../notation";
import { buildEventTimeline } from "../sound/timeline";

/** One section of a block for practice. */
export interface PracticeSection {
  /** The section's label; "Notation" for what comes before the first section. */
  label: string;
  /** The items that follow the section heading, up to the next one. */
  items: NotationItem[];
}

/** The label of the items before a block's first section. */
export const leadSectionLabel = "Notation";

/** Every sounding note of the block in order: semitones above Sa, 12 per octave; rests and holds left out. */
export function referenceSemitones(block: NotationBlock): number[] {
  const semitones: number[] = [];
  for (const event of buildEventTimeline(block).events) {
    if (event.semi !== null) {
      semitones.push(event.semi);
    }
  }
  return semitones;
}

/** One section per section heading with the items after it; items before the first heading form "Notation". */
export function blockSections(block: NotationBlock): PracticeSection[] {
  const sections: PracticeSection[] = [];
  let current: PracticeSection | undefined;
  for (const item of block.items) {
    if (item.kind === "section") {
      current = { label: item.label, items: [] };
      sections.push(current);
      continue;
    }
    if (current === undefined) {
      current = { label: leadSectionLabel, items: [] };
      sections.push(current);
    }
    current.items.push(item);
  }
  return sections;
}
