// The five instrument voices of playback, keyed by the `instrument` setting.
// Constant data.

/** A voice's parameters: filter, envelope, and the model and its settings. */
export interface InstrumentVoice {
  /** Oscillator wave, used only by voices without a model. */
  type: "sawtooth" | "triangle" | "sine";
  /** Corner (Hz) of the voice chain's low-pass. */
  cutoff: number;
  /** Q of that low-pass. */
  q: number;
  /** Envelope attack, seconds; shortened for short notes. */
  attack: number;
  /** Envelope release, seconds; shortened for short notes. */
  release: number;
  /** On the oscillator path, selects the plucked envelope. */
  pluck: boolean;
  /** Envelope peak gain. */
  peak: number;
  /** The waveform model; absent for an oscillator. */
  model?: "ks" | "bowed" | "flute";
  /** Karplus–Strong loop gain (default 0.996). */
  ksDecay?: number;
  /** Karplus–Strong brightness (default 0.5). */
  ksBright?: number;
  /** Vibrato rate, Hz; only notes without a gamaka curve. */
  vibRate?: number;
  /** Vibrato depth, cents. */
  vibCents?: number;
  /** Bow velocity (default 0.5). */
  bowVel?: number;
  /** Friction slope (default 3). */
  bowSlope?: number;
  /** Loop gain of the bowed string (default 0.99). */
  bowLoop?: number;
  /** Breath strength (default 0.65). */
  fBreath?: number;
  /** Jet delay as a fraction of the bore (default 0.5). */
  fJet?: number;
  /** Pole of the bore's low-pass (default 0.6). */
  fPole?: number;
}

/** The ids of the voices, in the order the settings list them. */
export const instrumentIds = ["veena", "violin", "flute", "harmonium", "sine"] as const;

/** A voice's id. */
export type InstrumentId = (typeof instrumentIds)[number];

/** The voices by id. */
export const instrumentVoices: Readonly<Record<InstrumentId, InstrumentVoice>> = {
  veena: {
    type: "sawtooth", cutoff: 3200, q: 1, attack: 0.004, release: 0.09, pluck: true, peak: 0.62,
    model: "ks", ksDecay: 0.996, ksBright: 0.5,
  },
  violin: {
    type: "sawtooth", cutoff: 3200, q: 0.7, attack: 0.06, release: 0.1, pluck: false, peak: 0.42,
    model: "bowed", vibRate: 5.5, vibCents: 12, bowVel: 0.5, bowSlope: 3, bowLoop: 0.99,
  },
  flute: {
    type: "triangle", cutoff: 3600, q: 0.5, attack: 0.05, release: 0.08, pluck: false, peak: 0.6,
    // The jet drives the bore's fundamental when its delay is about half the bore.
    model: "flute", vibRate: 5, vibCents: 7, fBreath: 0.65, fJet: 0.5, fPole: 0.6,
  },
  harmonium: { type: "sawtooth", cutoff: 2400, q: 0.8, attack: 0.012, release: 0.06, pluck: false, peak: 0.42 },
  sine: { type: "sine", cutoff: 8000, q: 0.5, attack: 0.015, release: 0.06, pluck: false, peak: 0.55 },
};

/** True when the text names one of the voices. */
export function isInstrumentId(text: string): text is InstrumentId {
  return (instrumentIds as readonly string[]).includes(text);
}

/** The voice an `instrument` setting names; the veena for any other value. */
export function voiceFor(instrument: string | undefined): InstrumentVoice {
  return instrumentVoices[instrument !== undefined && isInstrumentId(instrument) ? instrument : "veena"];
}
