// Images into a note: pasted, dropped onto the main editor, or chosen with
// "Insert image…".

export * from "./model";
export { attachImageBytes, insertImageFile, wireImageInput } from "./attach";
