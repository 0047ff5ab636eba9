// The page's frame: element helpers, the modal frame, the status line, the
// panes, side tabs and the layout toggles.

export { askChoice, type Choice } from "./choice";
export { byId, el, icon, type Child } from "./dom";
export { keyText, localizeTooltips, onMac } from "./keys-text";
export { appendBuildLabel, buildEditorColumn, inFocusMode, toggleClass, toggleFocusMode } from "./layout";
export { closeModal, modalOpen, openModal, wireModal } from "./modal";
export * from "./model";
export { showNotice } from "./notice";
export { restorePaneWidths, wireSplitters } from "./panes";
export { installPasswordKeyGuard, passwordPrompt, passwordPromptOpen, secretPrompt, type SecretPromptSpec } from "./password";
export { addPanel, ensureActiveSideTab, removePanel, showSideTab, wireSideTabs } from "./side-tabs";
export { failureText, setStatus, statusCount } from "./status";
export { VERSION, strings as frameStrings } from "./strings";
