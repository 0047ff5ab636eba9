// The composer and reference tools: they fill their slots in the studio's
// tool and block-action tables when the studio's code loads.

export { duplicateSangati } from "./sangati";
export { insertKonnakkolLine, openKonnakkolInsert } from "./konnakkol-dialog";
export { openTransformDialog } from "./transform-dialog";
export { openSahityaEditor } from "./sahitya-dialog";
export { openRepertoire, scanRepertoire } from "./repertoire-dialog";
export { openNotationGuide } from "./guide-dialog";
export { openRagaReference } from "./raga-reference-dialog";
export { openGamakaGuide } from "./gamaka-guide-dialog";
export { openNewComposition } from "./composition-dialog";
export { openCellEntry, openNotePalette } from "./note-palette";
