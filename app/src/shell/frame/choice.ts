// A question with a few answers, asked in the modal frame.

import { el } from "./dom";
import { closeModal, openModal } from "./modal";

/** One answer of a question: its id and the label of its button. */
export interface Choice<Id extends string> {
  id: Id;
  label: string;
}

/**
 * Asks a question in the modal frame; resolves with the id of the button
 * pressed, or null when the dialog went any other way (Escape, its close
 * button, the dimmed area, another dialog). The `preferred` answer (the
 * first when not given) stands out and has the focus, so that Enter gives
 * it: where every other answer loses something, that is the one that
 * loses nothing.
 */
export function askChoice<Id extends string>(
  title: string,
  message: string,
  choices: readonly Choice<Id>[],
  preferred: Id | undefined = choices[0]?.id,
): Promise<Id | null> {
  return new Promise((resolve) => {
    let answered = false;
    const buttons = choices.map((choice) => {
      const button = el("button", choice.id === preferred ? "choice-btn primary" : "choice-btn", choice.label);
      button.dataset.choice = choice.id;
      button.addEventListener("click", () => {
        answered = true;
        closeModal();
        resolve(choice.id);
      });
      return button;
    });
    openModal(title, el("div", "choice-body", el("p", "choice-text", message), el("div", "choice-row", ...buttons)), () => {
      if (!answered) {
        resolve(null);
      }
    });
    buttons.find((button) => button.dataset.choice === preferred)?.focus();
  });
}
