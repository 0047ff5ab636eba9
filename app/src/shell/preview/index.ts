// The preview of the note in the main editor.

export { previewShown, togglePreview } from "./toggle";
