// The password prompt: an overlay of its own, built anew for each question.
//
// A password is the most private thing the page handles, so while the
// prompt is open every key press belongs to it alone: a guard that listens
// before anything else on the page (on the window, in the capture phase,
// installed first at start-up) hands each key to the prompt and stops it
// there, so the key map, the palette, the tab keys and the Escape handlers
// never see it. The typed text goes nowhere but to the caller: no status
// line, no console, no storage; the inputs are emptied when the prompt goes.

import { el } from "./dom";
import { passwordProblem } from "./model";
import { passwordStrings as strings } from "./strings";

/** The prompt on the page: where keys go while it is open. */
interface OpenPrompt {
  back: HTMLElement;
  onKey(event: KeyboardEvent): void;
  cancel(): void;
}

let shown: OpenPrompt | null = null;

/** Keys that edit the text of an input: left to the input with Ctrl (or Cmd) held. */
const EDITING_KEYS = new Set(["a", "c", "v", "x", "z", "y"]);

function guard(event: Event): void {
  if (shown === null || !(event instanceof KeyboardEvent)) {
    return;
  }
  event.stopImmediatePropagation();
  if (event.type === "keydown") {
    shown.onKey(event);
  }
}

/**
 * Installs the guard that keeps every key to an open password prompt. The
 * start-up calls it first, before any other key listener is added.
 */
export function installPasswordKeyGuard(): void {
  for (const type of ["keydown", "keypress", "keyup"]) {
    window.addEventListener(type, guard, true);
  }
}

/** Whether a password prompt is open. */
export function passwordPromptOpen(): boolean {
  return shown !== null;
}

function passwordInput(className: string, placeholder: string): HTMLInputElement {
  const input = el("input", className);
  input.type = "password";
  input.placeholder = placeholder;
  input.autocomplete = "off";
  input.spellcheck = false;
  input.setAttribute("autocapitalize", "off");
  return input;
}

/** What a secret prompt asks: its title, fields, confirm button and rule. */
export interface SecretPromptSpec {
  title: string;
  placeholder: string;
  /** The second field's placeholder, when the text is typed twice. */
  confirmPlaceholder?: string | undefined;
  okLabel: string;
  /** The message that keeps the prompt open, or null when the first field's text goes. */
  problem(first: string, second: string | null): string | null;
}

/**
 * Asks for a password; resolves with it, or null when cancelled (Cancel,
 * Escape, a press on the dimmed backdrop, or another prompt taking its
 * place). With `confirm` a new password is being set: it is typed twice and
 * needs eight characters; otherwise any non-empty text goes. The title is
 * shown as text, its line breaks kept.
 */
export function passwordPrompt(title: string, confirm = false): Promise<string | null> {
  return secretPrompt({
    title,
    placeholder: strings.placeholder,
    confirmPlaceholder: confirm ? strings.confirmPlaceholder : undefined,
    okLabel: strings.ok,
    problem: (first, second) => {
      const problem = passwordProblem(first, second);
      return problem === null ? null : strings.problems[problem];
    },
  });
}

/**
 * Asks for a secret in the password prompt's overlay, every key press kept
 * to it; resolves with the first field's text as typed, or null when
 * cancelled.
 */
export function secretPrompt(spec: SecretPromptSpec): Promise<string | null> {
  shown?.cancel();
  return new Promise((resolve) => {
    const first = passwordInput("pass-in", spec.placeholder);
    const second = spec.confirmPlaceholder === undefined ? null : passwordInput("pass-in2", spec.confirmPlaceholder);
    const message = el("div", "pass-msg");
    const cancelButton = el("button", "pass-cancel choice-btn", strings.cancel);
    const okButton = el("button", "pass-ok choice-btn primary", spec.okLabel);
    const inputs = second ? [first, second] : [first];
    const box = el("div", "pass-box", el("div", "pass-title", spec.title), ...inputs, message, el("div", "pass-row", cancelButton, okButton));
    const back = el("div", "pass-back", box);
    back.setAttribute("role", "dialog");
    back.setAttribute("aria-modal", "true");
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;

    const finish = (password: string | null): void => {
      for (const input of inputs) {
        input.value = "";
      }
      back.remove();
      if (shown === prompt) {
        shown = null;
      }
      if (before?.isConnected) {
        before.focus();
      }
      resolve(password);
    };
    const submit = (): void => {
      const problem = spec.problem(first.value, second ? second.value : null);
      if (problem !== null) {
        message.textContent = problem;
        return;
      }
      finish(first.value);
    };
    const focusables: HTMLElement[] = [...inputs, cancelButton, okButton];
    const prompt: OpenPrompt = {
      back,
      cancel: () => finish(null),
      onKey(event) {
        if (event.key === "Enter") {
          event.preventDefault();
          submit();
        } else if (event.key === "Escape") {
          event.preventDefault();
          finish(null);
        } else if (!(event.target instanceof Node) || !back.contains(event.target)) {
          // A key meant for the page behind: it goes to the password field instead.
          event.preventDefault();
          first.focus();
        } else if (event.key === "Tab") {
          // The focus goes round the prompt's own controls.
          const at = focusables.indexOf(event.target as HTMLElement);
          const next = (at + (event.shiftKey ? -1 : 1) + focusables.length) % focusables.length;
          event.preventDefault();
          focusables[next]?.focus();
        } else if ((event.ctrlKey || event.metaKey) && !EDITING_KEYS.has(event.key.toLowerCase()) && event.key.length === 1) {
          // No shortcut of the page or of the web view runs behind the prompt.
          event.preventDefault();
        }
      },
    };
    okButton.addEventListener("click", submit);
    cancelButton.addEventListener("click", () => finish(null));
    back.addEventListener("mousedown", (event) => {
      if (event.target === back) {
        event.preventDefault();
        finish(null);
      } else if (!(event.target instanceof HTMLInputElement || event.target instanceof HTMLButtonElement)) {
        // A press on the box's text keeps the focus where typing goes.
        event.preventDefault();
      }
    });
    shown = prompt;
    document.body.append(back);
    first.focus();
  });
}
