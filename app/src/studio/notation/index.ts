// The notation language: tables, tokenizers, parser, validation, writer and
// the pitch and tala look-ups. Pure: no DOM.

export { foldName } from "./fold";
export { carnaticRagaTable, chakraNames, melakartaScale, type CarnaticRaga } from "./ragas";
export { talaTable, type Tala } from "./talas";
export { hindustaniRagaTable, taalTable, type HindustaniRaga, type Taal } from "./hindustani";
export { hindustaniRagaByName, ragaByName, ragaNameList, taalByName, talaByName, talaNameList } from "./lookup";
export { composerShortName, kritiTable, type Kriti } from "./kritis";
export { gamakaSymbols, isGamakaSymbol, jathiSyllables, type GamakaSymbol, type GamakaSymbolText } from "./vocabulary";
export type {
  BarCell, NotationBlock, NotationCell, NotationItem, NotationKonnakkol, NotationMeta, NotationRow, NotationSangati,
  NotationSection, NotationSystem, NoteCell, SolluCell, SolluNote,
} from "./types";
export { headerKeys, isHindustani, provenanceKey, provenanceNote, provenanceTable, type Provenance } from "./header";
export { classifyLine, cutComment, joinsRow, notationLines, type NotationLine } from "./lines";
export {
  asciiUpperCase, jathiSollus, matchSwaras, maxJathiCount, maxLineSollus, splitBars, tokenizeKonnakkolLine,
  tokenizeSwaraLine, type SwaraLineOptions, type SwaraMatch,
} from "./tokenize";
export { lineCacheBytes } from "./cache";
export { autoOctave, autoOctaveEnabled, usesLowerCaseConvention } from "./octaves";
export { parseNotationBlock } from "./parse";
export { carnaticSwaraMessage, checkNotationBlock, validSwaras, type NotationCheck } from "./validate";
export { writeNotationBlock } from "./write";
export {
  defaultSwaraVariants, hindustaniSemitones, noteNames, ragaScaleMap, ragaSwaraSet, resolveSwara, saPitchClass,
  srutiHz, swaraSemitone, swaraSemitones, westernMode, westernNoteNames,
} from "./pitch";
export { talaAngaLengths, talaKriya } from "./kriya";
export { checkMessages, provenanceLabels } from "./strings";
