// The notation grid: rendering, the block action table, the editor's live
// grids and underlines, the preview transform and the export style sheet.

export { blockActions, type BlockAction, type NotationBlockActions } from "./actions";
export { notationLintField, notationWidgetField, NotationWidget } from "./editor";
export { gridExportCss } from "./model/export-css";
export { renderNotationHeader, renderProvenanceBadge } from "./header";
export { carnaticPreviewTransform } from "./preview";
export { renderNotationBlock, type GridSetting } from "./render";
export { renderKonnakkolLine, renderNotationRow } from "./row";
export { kritiTemplateBody, starters, type StarterName } from "./model/starters";
