// The openers of the studio's tools. The side panel and the palette call
// through this table; each tool module fills its slot when it loads, and a
// slot still empty is a tool not in this build.

/** Opens a tool; takes no arguments. */
export type StudioTool = () => unknown;

/** One slot per tool opener. */
export interface StudioTools {
  openNotationGuide?: StudioTool;
  openNewComposition?: StudioTool;
  openTranscribeDialog?: StudioTool;
  openBatchTranscription?: StudioTool;
  openVoiceTuner?: StudioTool;
  openShrutiBox?: StudioTool;
  openSadhakam?: StudioTool;
  openVarisai?: StudioTool;
  openKanakku?: StudioTool;
  openKonnakkolTrainer?: StudioTool;
  openNotePalette?: StudioTool;
  openCellEntry?: StudioTool;
  duplicateSangati?: StudioTool;
  openKonnakkolInsert?: StudioTool;
  openIdentifyRaga?: StudioTool;
  openCompareRenditions?: StudioTool;
  openLearnAlong?: StudioTool;
  openRagaReference?: StudioTool;
  openGamakaGuide?: StudioTool;
  openRepertoire?: StudioTool;
}

/** A tool opener's name. */
export type StudioToolName = keyof StudioTools;

/** The page's one table of tool openers. */
export const studioTools: StudioTools = {};
