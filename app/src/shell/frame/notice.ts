// Notices: what the user must learn even when the status line has moved on
// (a settings file that could not be read). Each stays in the page's corner
// until it is closed.

import { el } from "./dom";
import { strings } from "./strings";

const STACK_ID = "notices";

/**
 * Shows a notice with a title and lines of text. A notice about the same
 * thing (`about`, such as a file's path) takes the place of the one shown
 * before, so that news of a file replaces what was said of it.
 */
export function showNotice(about: string, title: string, lines: readonly string[]): void {
  let stack = document.getElementById(STACK_ID);
  if (!stack) {
    stack = el("div", "notices");
    stack.id = STACK_ID;
    document.body.append(stack);
  }
  const close = el("button", "notice-close", "✕");
  close.type = "button";
  close.title = strings.closeNotice;
  const box = el("div", "notice", close, el("div", "notice-title", title), ...lines.map((line) => el("div", "notice-line", line)));
  box.setAttribute("role", "alert");
  box.dataset.about = about;
  close.addEventListener("click", () => box.remove());
  const earlier = [...stack.children].find((shown) => (shown as HTMLElement).dataset.about === about);
  if (earlier) {
    earlier.replaceWith(box);
  } else {
    stack.append(box);
  }
  // The window's smoke run reads the page's console.
  console.info(`orlumi notice: ${[title, ...lines].join(" · ")}`);
}
