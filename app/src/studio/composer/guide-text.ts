// The text of the studio's notation guide. Pieces of a paragraph are plain
// text, or { code } for a literal shown as code.

export type GuidePiece = string | { code: string };

/** One section: its heading, its paragraphs, and for the tool sections one entry per tool. */
export interface GuideSection {
  heading: string;
  paragraphs: readonly (readonly GuidePiece[])[];
  tools?: readonly (readonly [string, string])[];
  /** The gamaka table's entries follow the paragraphs. */
  gamakas?: true;
}

export const guideTitle = "📖 Carnatic guide";
export const guideSubtitle = "Everything you can write and every tool.";

export const guideSections: readonly GuideSection[] = [
  {
    heading: "Quick start",
    paragraphs: [
      ["A fenced ", { code: "```carnatic" }, " block anywhere in a note renders as a live svara/tala grid."],
      ["The fastest start is the panel's ", { code: "✍ New composition" }, " or one of the three starters: ",
        { code: "Sarali Varisai" }, ", ", { code: "Kriti scaffold" }, ", ", { code: "Example score" }, "."],
    ],
  },
  {
    heading: "Svaras & octaves",
    paragraphs: [
      ["The seven svaras: ", { code: "S R G M P D N" }, " (Sa Ri Ga Ma Pa Dha Ni)."],
      ["Variant numbers make the variant explicit: ", { code: "R1 R2 R3" }, ", ", { code: "G1 G2 G3" }, ", ",
        { code: "M1 M2" }, ", ", { code: "D1 D2 D3" }, ", ", { code: "N1 N2 N3" },
        ". Inside a raga the variant is inferred from the scale."],
      ["Octaves: ", { code: "+" }, " per octave up (tāra), ", { code: "-" }, " per octave down (mandra): ",
        { code: "S+" }, ", ", { code: "P-" }, ", ", { code: "S++" }, "."],
      ["The lower-case convention (lower case = middle octave, a bare upper-case letter = one octave up) is detected per block."],
      ["Svaras may be written joined (janta varisai): ", { code: "ssrr" }, " = ", { code: "s s r r" }, "."],
    ],
  },
  {
    heading: "Rhythm — duration, kaarvai, bars, kalam",
    paragraphs: [
      [{ code: "," }, " extends the previous svara by one unit: ", { code: "S , ," }, "."],
      ["A number after a svara is a kaarvai (hold): ", { code: "R4" }, " is the same as ", { code: "R , , ," }, "."],
      [{ code: ";" }, " and ", { code: "-" }, " give longer rests or holds."],
      [{ code: "|" }, " marks an anga boundary and ", { code: "||" }, " the end of the āvarta."],
      ["Parentheses give a faster kalam (double speed, both notes in one beat's space): ", { code: "( P D )" }, "."],
    ],
  },
  {
    heading: "Structure — sections, lyrics, sangati",
    paragraphs: [
      ["Sections (Pallavi / Anupallavi / Charanam …): ", { code: "section: Pallavi" }, "."],
      [{ code: "Sw:" }, " prefixes a svara line; ", { code: "Sa:" },
        " is the aligned sāhitya line, one syllable under each svara, ", { code: "_" }, " for a melisma."],
      ["Numbered sangatis stack a variation of the line above: ", { code: "sangati: 2" }, "."],
    ],
  },
  {
    heading: "Header directives",
    paragraphs: [
      ["At the top of a block: ", { code: "raga:" }, " ", { code: "tala:" }, " ", { code: "composer:" }, " ",
        { code: "kriti:" }, " ", { code: "deity:" }, " ", { code: "type:" }, " ", { code: "language:" }, " ",
        { code: "sruti:" }, "."],
      [{ code: "sruti:" }, " re-keys playback, practice and export to a chosen tonic (a note name or Hz)."],
      ["Kriti-level metadata renders as a table with the tala's full name, angas and akshara count."],
      [{ code: "percussion: on" }, " adds a mridangam layer under ▶ Play."],
    ],
  },
  {
    heading: "Gamakas (ornaments)",
    paragraphs: [
      ["A symbol appended to a svara ornaments it, and playback renders each with its own pitch envelope: ",
        { code: "G~" }, ", ", { code: "P^" }, ", ", { code: "M/" }, "."],
    ],
    gamakas: true,
  },
  {
    heading: "Konnakkol (percussion)",
    paragraphs: [
      [{ code: "Ko:" }, " adds a solkattu line: ", { code: "Ko: T5 | T4 ||" }, "."],
      ["The jathi shortcuts T3 tisra, T4 chatusra, T5 khanda, T7 misra, T9 sankeerna expand automatically (",
        { code: "K" }, " for the other hand)."],
      ["Capitalised sollus are accented; ", { code: "-" }, " is a silent pulse; a digit after a sollu holds it: ",
        { code: "Dhim2" }, "."],
      ["With a ", { code: "tempo:" }, " one sollu lasts a beat divided by the gati; ", { code: "Ko(3):" },
        " overrides the gati for one line; without a tempo the relaxed lesson pace is used."],
    ],
  },
  {
    heading: "Playback",
    paragraphs: [
      ["▶ on a block plays it through native audio and highlights the sounding svara."],
      ["Tempo, section choice and looping live in the practice room; timbre and tuning are chosen in the settings."],
    ],
  },
  {
    heading: "Tools — Practice",
    paragraphs: [],
    tools: [
      ["✍ New composition", "a guided grid to build a piece cell by cell."],
      ["🎯 Practice room", "play with drone and tala; ½, 1, 2 or 3 times the tempo, section choice, looping a passage."],
      ["🎤 Voice tuner", "live microphone to the nearest svara with a cents needle, for intonation practice."],
      ["🎵 Shruti box / tambura",
        "a steady drone, pitch C2 to C5, reference 440, 432 or 442, Pa or Ma combinations, fine tuning, a built-in metronome, playing in the background."],
      ["🎧 Sadhakam ear-trainer", "a svara is played and you identify it; graded ear training."],
    ],
  },
  {
    heading: "Tools — Notation",
    paragraphs: [],
    tools: [
      ["🎹 Note palette", "click-to-insert svaras, octaves and gamakas on a draggable pad so that the editor stays visible."],
      ["🥁 Konnakkol / percussion", "insert a solkattu line with jathi shortcuts."],
      ["✎ Sahitya", "the aligned per-svara lyric editor (a block button)."],
      ["⇄ Transform", "re-snap to a raga, re-bar to a tala or shift the octave (a block button); MusicXML export is beside it."],
    ],
  },
  {
    heading: "Tools — Audio → notation",
    paragraphs: [],
    tools: [
      ["🎙 Transcribe audio → svaras", "turn a recording (voice and tanpura) into notation at your Sa."],
      ["Studio separation (HD)", "separate the voice from the accompaniment first, better for full-mix recordings (needs the HD model)."],
      ["🗂 Batch transcribe", "a whole folder or album, one note each."],
      ["🔎 Identify raga of a recording", "guess the raga and its parent melakarta of a clip."],
      ["🎼 Compare renditions", "line up several versions of a line side by side."],
    ],
  },
  {
    heading: "Tools — Reference",
    paragraphs: [],
    tools: [
      ["📖 Raga reference",
        "all 72 melakartas and the janyas with arohana and avarohana, time, mood, sample kritis and pakad, filtered by type and chakra."],
      ["〜 Gamaka guide", "the ornament vocabulary with a ▶ demonstration of each."],
      ["📚 Repertoire & set-lists", "scan the workspace, group by raga, tala, composer or deity, build set-lists."],
    ],
  },
  {
    heading: "Export",
    paragraphs: [
      ["Per block: MIDI, MusicXML, LilyPond and WAV; the whole note: print to PDF. Reached from the toolbar and the block buttons."],
    ],
  },
];
