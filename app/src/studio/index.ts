// The music studio: notation, grids, the studio's frame, score exports,
// and the tools. Built as its own chunk and loaded on first need by the
// studio's registration (studio/plugin), which the page loads at start-up.

import type { PluginApi } from "../plugins/host";
import { exportLilyPond, exportMidi, exportMusicXml } from "./exports/flow";
import { openTypesetDialog } from "./exports/typeset-dialog";
import { studioContext } from "./frame/context";
import { reloadMusicSettings } from "./frame/settings";
import { blockActions } from "./grid";
import { isBlockPlaying, playBlock, stopPlayback } from "./playback/block-player";
import { exportWav } from "./playback/wav-export";
import { openShrutiBox } from "./shruti/dialog";
import { openPracticeRoom } from "./practice/room";
import { openVoiceTuner } from "./tuner/dialog";
import { openSadhakam } from "./sadhakam/dialog";
import { playKonnakkolLine } from "./sound";
import { connectStudio } from "./sound/link";
import { studioTools } from "./frame/tools";
import { openTranscribeDialog } from "./transcribe/dialog";
import { openIdentifyRaga } from "./identify/dialog";
import { openBatchTranscription } from "./batch/dialog";
import { openCompareRenditions } from "./batch/compare";
import { openLearnAlong } from "./learn/panel";
import { openVarisai } from "./varisai/dialog";
import { openKanakku } from "./kanakku/dialog";
import { openKonnakkolTrainer } from "./konnakkol-trainer/dialog";
import {
  duplicateSangati, openCellEntry, openGamakaGuide, openKonnakkolInsert, openNewComposition, openNotationGuide,
  openNotePalette, openRagaReference, openRepertoire, openSahityaEditor, openTransformDialog,
} from "./composer";

export { runStudioCommand, openStudioSettings } from "./frame/commands";
export { studioContext, type StudioContext } from "./frame/context";
export {
  fillContent, openFloatingPanel, openStudioDialog, showNotice, studioButton, studioButtonStyle, studioInputStyle,
  trustedMarkup, type DialogContent, type DialogHandle, type TrustedMarkup,
} from "./frame/dialog-kit";
export {
  defaultMusicSettings, instrumentIds, isKnownRagaName, isKnownTalaName, musicSettingsDefaults,
  type InstrumentId, type MusicSettings,
} from "./frame/model";
export { renderMusicPanel } from "./frame/panel";
export { loadMusicSettings, reloadMusicSettings, saveMusicSettings } from "./frame/settings";
export { openMusicSettings } from "./frame/settings-dialog";
export { studioTools, type StudioTool, type StudioToolName, type StudioTools } from "./frame/tools";
export { exportLilyPond, exportMidi, exportMusicXml, exportTypesetPng, exportTypesetSvg, saveScore } from "./exports/flow";
export { svgToPng } from "./exports/png";
export { openTypesetDialog } from "./exports/typeset-dialog";
export { renderTypesetSvg } from "./exports/typeset";
export {
  blockActions, carnaticPreviewTransform, gridExportCss, kritiTemplateBody, notationLintField, notationWidgetField,
  NotationWidget, renderKonnakkolLine, renderNotationBlock, renderNotationHeader, renderNotationRow,
  renderProvenanceBadge, starters, type BlockAction, type NotationBlockActions,
} from "./grid";

export { isBlockPlaying, playBlock, stopPlayback } from "./playback/block-player";
export { playScale, stopScale, type ScaleCallback } from "./playback/scale-player";
export { exportWav } from "./playback/wav-export";
export { openShrutiBox } from "./shruti/dialog";
export { openTranscribeDialog } from "./transcribe/dialog";
export { pickAudioFiles } from "./transcribe/picker";
export { openIdentifyRaga } from "./identify/dialog";
export { copyToClipboard, openBatchTranscription } from "./batch/dialog";
export { openCompareRenditions } from "./batch/compare";
export { openLearnAlong } from "./learn/panel";
export { openPracticeRoom } from "./practice/room";
export { openVoiceTuner } from "./tuner/dialog";
export { openSadhakam } from "./sadhakam/dialog";
export { practiceScales, type ScaleChoice } from "./sadhakam/model";
export { scalePicker } from "./sadhakam/picker";
export { insertTranscription, separateVoiceHd, transcribeFile, transcribeMicRecording } from "./transcribe/roads";
export { startLiveDrone, startLiveTalaClicks, type BeatCallback, type StopLive } from "./sound";

// The score exports fill their buttons' slots as soon as the studio's code is here.
Object.assign(blockActions, { exportMidi, exportLilyPond, exportMusicXml, openTypesetDialog });
// So do the players, the WAV export and the shruti box.
Object.assign(blockActions, { playBlock, stopPlayback, isBlockPlaying, playKonnakkolLine, exportWav });
studioTools.openShrutiBox = openShrutiBox;
// The analysis tools.
Object.assign(studioTools, {
  openTranscribeDialog, openIdentifyRaga, openBatchTranscription, openCompareRenditions, openLearnAlong,
});
// The practice tools.
blockActions.openPracticeRoom = openPracticeRoom;
Object.assign(studioTools, { openVoiceTuner, openSadhakam });
// And the composer and reference tools.
Object.assign(blockActions, { openTransformDialog, openSahityaEditor });
Object.assign(studioTools, {
  duplicateSangati, openCellEntry, openGamakaGuide, openKonnakkolInsert, openNewComposition, openNotationGuide,
  openNotePalette, openRagaReference, openRepertoire,
});
// The rhythm and scale practice tools.
Object.assign(studioTools, { openVarisai, openKanakku, openKonnakkolTrainer });

/**
 * Starts the studio with the plugin API it registered with: keeps the API for
 * every tool, lets the sound engine read the playback voice and gamaka switch
 * from the current settings (whichever record the latest reload or the
 * settings dialog made current), and loads the open workspace's settings.
 */
export function registerStudio(api: PluginApi): void {
  studioContext.musicApi = api;
  connectStudio(() => studioContext.musicSettings);
  void reloadMusicSettings(api);
}
