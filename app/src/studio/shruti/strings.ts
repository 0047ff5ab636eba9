// Every text of the shruti box that a user reads.

export const shrutiTexts = {
  title: "🎵 Shruti box / tambura",
  intro: "A steady tanpura drone to practise against — settings are remembered; plays in the background when you switch apps.",
  sa: "Sa (pitch)",
  reference: "Reference",
  preset: "Drone combo",
  cents: "Fine-tune ¢",
  voice: "Voice",
  voices: {
    synth: "Synth (physical model)",
    sample: "Recorded tanpura (CC0)",
    custom: "Custom recording…",
  },
  voiceTitle:
    "Synth = the built-in Karplus–Strong drone. Recorded = a public-domain (CC0) tanpura recording. " +
    "Custom = your own owned/CC0 recording. With a metronome the synth voice is used.",
  credit:
    "The stored tanpura was synthesised when Orlumi was built (a tanpura-like drone in E); " +
    "it is not a recording of a player, and you may use it freely.",
  choose: "Choose file…",
  noFile: "no file chosen",
  recordedAt: "Recorded at Sa",
  ownBefore: "Use a recording you ",
  own: "own",
  ownAfter: " or that is public-domain/CC0. Pick the Sa the recording is tuned to; it'll be pitch-shifted to your chosen Sa.",
  audioFilter: "Audio",
  volume: "Volume",
  duration: "Duration",
  minutes: (minutes: number) => (minutes === 0 ? "∞" : `${minutes} min`),
  metronome: "Metronome (taal)",
  metronomeAfter: " — plays with the drone",
  bpm: "bpm",
  start: "▶ Start",
  stop: "■ Stop",
  close: "Close",
  preparing: "preparing…",
  playing: "playing · ",
  background: "🎵 Shruti drone playing in the background — reopen the Shruti box to stop",
  pitch: (name: string, hz: string) => `${name} · ${hz} Hz`,
  hz: (hz: number) => `${hz} Hz`,
} as const;
