// The page's one main editor, created by the start-up.

import type { EditorView } from "@codemirror/view";
import { createSlot } from "../../lib";

const slot = createSlot<EditorView>("the main editor");

/** The main editor view. */
export const mainEditor = (): EditorView => slot.get();

/** Records the main editor; called once by the start-up. */
export const setMainEditor = (view: EditorView): void => slot.set(view);
