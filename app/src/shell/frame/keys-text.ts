// Texts that name keys, as users of this system read them.

import { isMacUserAgent, keyHintText } from "../actions/model";

/** Whether the page runs on a Mac. */
export function onMac(): boolean {
  return isMacUserAgent(navigator.userAgent);
}

/** A text with the Mac's key signs as this system shows it ("⌘S" reads "Ctrl+S" on Linux). */
export function keyText(text: string): string {
  return keyHintText(text, onMac());
}

/** Rewrites the key signs of every tooltip below `root` for this system. */
export function localizeTooltips(root: ParentNode): void {
  for (const element of root.querySelectorAll<HTMLElement>("[title]")) {
    if (element.title.includes("⌘") || element.title.includes("⌥")) {
      element.title = keyText(element.title);
    }
  }
}
