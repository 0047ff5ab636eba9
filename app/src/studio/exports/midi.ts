// The MIDI writer: a Standard MIDI File of format 0, one track, 480 ticks per
// quarter note; Sa is middle C whatever the block's sruti.

import type { NotationBlock } from "../notation";
import { buildEventTimeline } from "../sound/timeline";

/** Ticks per quarter note (one beat of the timeline). */
export const ticksPerQuarter = 480;

// The largest number a variable-length quantity of a MIDI file may hold.
const maxQuantity = 0x0fffffff;

/** A number as a MIDI variable-length quantity: seven bits a byte, most significant first, bit 7 on all but the last. */
export function variableLength(value: number): number[] {
  let rest = Math.min(maxQuantity, Math.max(0, Math.floor(value)));
  const bytes = [rest & 0x7f];
  rest >>>= 7;
  while (rest > 0) {
    bytes.unshift((rest & 0x7f) | 0x80);
    rest >>>= 7;
  }
  return bytes;
}

function uint32(value: number): number[] {
  return [(value >>> 24) & 0xff, (value >>> 16) & 0xff, (value >>> 8) & 0xff, value & 0xff];
}

/**
 * The block's MIDI file: a tempo event, then note on and note off (velocity
 * 80, channel 1, key 60 + semitones) for every sounding note of the timeline,
 * rests and notes outside the key range 0..127 becoming the delta before the
 * next note, then the end of the track.
 */
export function midiFileBytes(block: NotationBlock): Uint8Array {
  const timeline = buildEventTimeline(block);
  const tempo = Math.round(60_000_000 / timeline.bpm);
  const track: number[] = [0x00, 0xff, 0x51, 0x03, (tempo >> 16) & 0xff, (tempo >> 8) & 0xff, tempo & 0xff];
  let pending = 0;
  for (const event of timeline.events) {
    const ticks = Math.max(1, Math.round(event.beats * ticksPerQuarter));
    const key = event.semi === null ? -1 : 60 + event.semi;
    if (key < 0 || key > 127) {
      pending += ticks;
      continue;
    }
    track.push(...variableLength(pending), 0x90, key, 0x50, ...variableLength(ticks), 0x80, key, 0x00);
    pending = 0;
  }
  track.push(0x00, 0xff, 0x2f, 0x00);
  const header = [0x4d, 0x54, 0x68, 0x64, ...uint32(6), 0x00, 0x00, 0x00, 0x01, ticksPerQuarter >> 8, ticksPerQuarter & 0xff];
  return Uint8Array.from([...header, 0x4d, 0x54, 0x72, 0x6b, ...uint32(track.length), ...track]);
}
