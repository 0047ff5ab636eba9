// The studio's palette commands, in palette order: what each runs and its title.

import type { StudioToolName } from "../frame/tools";
import type { StarterName } from "../grid/model/starters";

/** What a studio command does: open a tool, insert a starter block, or open the settings. */
export type StudioCommandAction = { tool: StudioToolName } | { starter: StarterName } | { settings: true };

/** A palette command of the studio. */
export type StudioCommand = { id: string; title: string } & StudioCommandAction;

/** The 25 commands the studio adds to the palette, in order. */
export const studioCommands: readonly StudioCommand[] = [
  { id: "carnatic.help", title: "Carnatic: guide / help", tool: "openNotationGuide" },
  { id: "carnatic.insert.sarali", title: "Carnatic: insert Sarali Varisai", starter: "sarali" },
  { id: "carnatic.insert.kriti", title: "Carnatic: insert Kriti scaffold", starter: "kriti" },
  { id: "carnatic.insert.bandish", title: "Hindustani: insert Bandish scaffold", starter: "bandish" },
  { id: "carnatic.insert.example", title: "Carnatic: insert example score (demo)", starter: "example" },
  { id: "carnatic.newComposition", title: "Carnatic: new composition (guided grid)", tool: "openNewComposition" },
  { id: "carnatic.transcribe", title: "Carnatic: transcribe audio → swaras", tool: "openTranscribeDialog" },
  { id: "carnatic.batch", title: "Carnatic: batch transcribe (folder/album)", tool: "openBatchTranscription" },
  { id: "carnatic.tuner", title: "Carnatic: voice tuner", tool: "openVoiceTuner" },
  { id: "carnatic.shruti", title: "Carnatic: shruti box / tambura", tool: "openShrutiBox" },
  { id: "carnatic.sadhakam", title: "Carnatic: Sadhakam ear-trainer", tool: "openSadhakam" },
  { id: "carnatic.varisai", title: "Carnatic: varisai practice (any scale)", tool: "openVarisai" },
  { id: "carnatic.kanakku", title: "Carnatic: kanakku workbench (mora/korvai)", tool: "openKanakku" },
  { id: "carnatic.konnakkolTrainer", title: "Carnatic: konnakkol trainer (call & response)", tool: "openKonnakkolTrainer" },
  { id: "carnatic.palette", title: "Carnatic: note palette", tool: "openNotePalette" },
  { id: "carnatic.cellEntry", title: "Carnatic: cell entry (auto-advance grid)", tool: "openCellEntry" },
  { id: "carnatic.sangatiDup", title: "Carnatic: new sangati from previous line", tool: "duplicateSangati" },
  { id: "carnatic.konnakkol", title: "Carnatic: konnakkol / percussion", tool: "openKonnakkolInsert" },
  { id: "carnatic.identifyRaga", title: "Carnatic: identify raga of a recording", tool: "openIdentifyRaga" },
  { id: "carnatic.compare", title: "Carnatic: compare renditions", tool: "openCompareRenditions" },
  { id: "carnatic.learnAlong", title: "Carnatic: learn-along A–B player", tool: "openLearnAlong" },
  { id: "carnatic.ragaDict", title: "Carnatic: raga reference", tool: "openRagaReference" },
  { id: "carnatic.gamakaGuide", title: "Carnatic: gamaka guide", tool: "openGamakaGuide" },
  { id: "carnatic.repertoire", title: "Carnatic: repertoire & set-lists", tool: "openRepertoire" },
  { id: "carnatic.settings", title: "Carnatic: settings", settings: true },
];
