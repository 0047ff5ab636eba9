// The studio's chunk is fetched only when a note first needs it. What the
// studio registers at start-up stands in for the real thing until then: an
// editor extension that waits for a notation fence in the text, and a
// preview transform that waits for a notation code block.

import { Compartment, type Extension, type Text } from "@codemirror/state";
import { ViewPlugin, type ViewUpdate } from "@codemirror/view";
import type { PreviewTransform } from "../../plugins/host";

/** The studio's chunk, once loaded. */
export type Studio = typeof import("../index");

/** The studio as its registration sees it: loaded and started once, on first need. */
export interface StudioHandle {
  /** The studio once it is loaded and started; undefined before. */
  current(): Studio | undefined;
  /** Loads and starts the studio (once); a failed load is tried again by the next call. */
  get(): Promise<Studio>;
}

/** A handle that loads the studio with `load` and starts it with `start` when first asked. */
export function studioHandle(load: () => Promise<Studio>, start: (studio: Studio) => void, failed: (error: unknown) => void): StudioHandle {
  let studio: Studio | undefined;
  let loading: Promise<Studio> | undefined;
  return {
    current: () => studio,
    get() {
      loading ??= load().then(
        (loaded) => {
          if (studio === undefined) {
            studio = loaded;
            start(loaded);
          }
          return loaded;
        },
        (error: unknown) => {
          loading = undefined;
          failed(error);
          throw error;
        },
      );
      return loading;
    },
  };
}

const notationFence = /^\s*```\s*(?:carnatic|hindustani)\s*$/i;

/** True when a line between `from` and `to` opens a notation block. */
function opensNotation(doc: Text, from: number, to: number): boolean {
  for (let pos = from; pos <= to; ) {
    const line = doc.lineAt(pos);
    if (notationFence.test(line.text)) {
      return true;
    }
    pos = line.to + 1;
  }
  return false;
}

function changedLinesOpenNotation(update: ViewUpdate): boolean {
  let found = false;
  update.changes.iterChangedRanges((_fromA, _toA, fromB, toB) => {
    found ||= opensNotation(update.state.doc, fromB, toB);
  });
  return found;
}

/**
 * An editor extension that is empty until the text holds a notation fence
 * (or the studio is loaded anyway), and from then on is the studio's own
 * extension that `pick` names.
 */
export function deferredEditorExtension(handle: StudioHandle, pick: (studio: Studio) => Extension): Extension {
  const slot = new Compartment();
  const trigger = ViewPlugin.define((view) => {
    let armed = false;
    let destroyed = false;
    const arm = (): void => {
      armed = true;
      handle.get().then(
        (studio) => {
          if (!destroyed) {
            view.dispatch({ effects: slot.reconfigure(pick(studio)) });
          }
        },
        () => {
          armed = false;
        },
      );
    };
    if (handle.current() !== undefined || opensNotation(view.state.doc, 0, view.state.doc.length)) {
      arm();
    }
    return {
      update(update) {
        if (!armed && update.docChanged && changedLinesOpenNotation(update)) {
          arm();
        }
      },
      destroy() {
        destroyed = true;
      },
    };
  });
  return [slot.of([]), trigger];
}

/**
 * A preview transform that hands the rendered HTML to the studio's own: at
 * once when the studio is loaded, else after loading it, and only when the
 * HTML holds a notation code block at all.
 */
export function deferredPreviewTransform(handle: StudioHandle): PreviewTransform {
  return (root) => {
    const studio = handle.current();
    if (studio !== undefined) {
      studio.carnaticPreviewTransform(root);
      return undefined;
    }
    if (root.querySelector("code.language-carnatic, code.language-hindustani") === null) {
      return undefined;
    }
    return handle.get().then((loaded) => loaded.carnaticPreviewTransform(root));
  };
}
