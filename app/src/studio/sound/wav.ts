// WAV encoding: 16-bit integer PCM in a RIFF file, the one format every
// clip of the studio crosses to the native audio thread in.

/** Writes ASCII text at an offset. */
function writeTag(view: DataView, offset: number, tag: string): void {
  for (let index = 0; index < tag.length; index += 1) {
    view.setUint8(offset + index, tag.charCodeAt(index));
  }
}

/**
 * The bytes of a 16-bit PCM WAV file holding the channels (each as long as
 * the first), frame by frame, channels in the order given. Samples are
 * clamped to [−1, 1]; a negative one is scaled by 32768, any other by 32767,
 * and truncated toward zero: −1 becomes −32768 and +1 becomes 32767. A NaN
 * sample is written as silence.
 */
export function encodeWav(channels: readonly ArrayLike<number>[], sampleRate: number): Uint8Array {
  const channelCount = channels.length;
  const frames = channels[0]?.length ?? 0;
  const dataBytes = frames * channelCount * 2;
  const bytes = new Uint8Array(44 + dataBytes);
  const view = new DataView(bytes.buffer);
  writeTag(view, 0, "RIFF");
  view.setUint32(4, 36 + dataBytes, true);
  writeTag(view, 8, "WAVE");
  writeTag(view, 12, "fmt ");
  view.setUint32(16, 16, true);
  view.setUint16(20, 1, true);
  view.setUint16(22, channelCount, true);
  view.setUint32(24, sampleRate, true);
  view.setUint32(28, sampleRate * channelCount * 2, true);
  view.setUint16(32, channelCount * 2, true);
  view.setUint16(34, 16, true);
  writeTag(view, 36, "data");
  view.setUint32(40, dataBytes, true);
  let offset = 44;
  for (let frame = 0; frame < frames; frame += 1) {
    for (const channel of channels) {
      const value = Math.max(-1, Math.min(1, channel[frame] ?? 0));
      const scaled = Number.isNaN(value) ? 0 : Math.trunc(value < 0 ? value * 32768 : value * 32767);
      view.setInt16(offset, scaled, true);
      offset += 2;
    }
  }
  return bytes;
}
