// Images into the main editor's note: pasted, dropped, or chosen in a file
// dialog. The back end stores each among the note's assets (beside a plain
// note, inside the encrypted vault for a "vault:" note) and answers the
// reference that is linked at the cursor.

import { importAsset, openDialog, saveAsset } from "../../backend";
import { documentState } from "../documents";
import { insertAtCursorSpec, mainEditor } from "../editor";
import { failureText, setStatus } from "../frame";
import { chosenImageName, droppedImageName, imageFileExtensions, imageMarkdown, isImageType, pastedImageName } from "./model";
import { strings } from "./strings";

/**
 * The note images may be attached to: the main editor's. None shows why in
 * the status line: no note, or a password-protected one, whose images would
 * lie beside it unencrypted.
 */
function attachableNote(failure: string): string | null {
  const { currentPath, unlockedNotes } = documentState();
  if (currentPath === null) {
    setStatus(strings.noNote);
    return null;
  }
  if (unlockedNotes.has(currentPath)) {
    setStatus(failureText(failure, strings.protectedNote));
    return null;
  }
  return currentPath;
}

/** Links a stored image at the main cursor, when the note it was stored for is still the one shown. */
function link(notePath: string, name: string, reference: string): void {
  if (documentState().currentPath === notePath) {
    const view = mainEditor();
    view.dispatch(insertAtCursorSpec(view.state, imageMarkdown(name, reference)));
  }
  setStatus(strings.attached(reference));
}

/** Stores an image's bytes among the current note's assets and links it at the cursor. */
export async function attachImageBytes(name: string, bytes: Uint8Array): Promise<void> {
  const notePath = attachableNote(strings.assetError);
  if (notePath === null) {
    return;
  }
  try {
    link(notePath, name, await saveAsset({ notePath, name, bytes }));
  } catch (error) {
    setStatus(failureText(strings.assetError, error));
  }
}

/** Asks for an image file, stores a copy among the current note's assets and links it at the cursor. */
export async function insertImageFile(): Promise<void> {
  const notePath = attachableNote(strings.imageError);
  if (notePath === null) {
    return;
  }
  try {
    const chosen = await openDialog({ filters: [{ name: strings.imagesFilter, extensions: [...imageFileExtensions] }] });
    if (typeof chosen !== "string") {
      return;
    }
    link(notePath, chosenImageName(chosen), await importAsset({ notePath, srcPath: chosen }));
  } catch (error) {
    setStatus(failureText(strings.imageError, error));
  }
}

async function fileBytes(file: File): Promise<Uint8Array> {
  return new Uint8Array(await file.arrayBuffer());
}

/** The first image file of a paste, in the clipboard's order; null for none. */
function pastedImage(data: DataTransfer): { file: File; type: string } | null {
  for (const item of data.items) {
    if (item.kind === "file" && isImageType(item.type)) {
      const file = item.getAsFile();
      if (file) {
        return { file, type: item.type };
      }
    }
  }
  return null;
}

/**
 * Wires pasting and dropping images onto the main editor's element. The
 * listeners run before the editor's own (in the capture phase), which then
 * leaves an image it did not get: it would insert a dropped file's bytes as
 * text. Anything else pastes and drops as the editor does.
 */
export function wireImageInput(element: HTMLElement): void {
  element.addEventListener(
    "paste",
    (event) => {
      const image = event.clipboardData ? pastedImage(event.clipboardData) : null;
      if (image === null) {
        return;
      }
      event.preventDefault();
      const name = pastedImageName(image.file.name, image.type, Date.now());
      void fileBytes(image.file).then((bytes) => attachImageBytes(name, bytes));
    },
    true,
  );
  element.addEventListener(
    "dragover",
    (event) => {
      if (event.dataTransfer?.types.includes("Files")) {
        event.preventDefault();
      }
    },
    true,
  );
  element.addEventListener(
    "drop",
    (event) => {
      const images = [...(event.dataTransfer?.files ?? [])].filter((file) => isImageType(file.type));
      if (images.length === 0) {
        return;
      }
      event.preventDefault();
      void (async () => {
        for (const file of images) {
          await attachImageBytes(droppedImageName(file.name, Date.now()), await fileBytes(file));
        }
      })();
    },
    true,
  );
}
