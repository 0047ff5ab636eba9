// The type-to-filter picker of a raga scale: a text input with a list of the
// matching names under it. Names enter as text.

import { el } from "../../shell/frame";
import { studioInputStyle } from "../frame/dialog-kit";
import { foldName } from "../notation";

const listStyle =
  "position:absolute;left:0;right:0;z-index:40;max-height:200px;overflow:auto;background:var(--bg);border:1px solid var(--border);border-radius:7px;box-shadow:0 8px 24px rgba(0,0,0,.18)";
const itemStyle =
  "display:block;width:100%;text-align:left;padding:5px 9px;border:0;background:transparent;color:var(--fg);font-size:12.5px;cursor:pointer";

/**
 * A picker over named choices: typing filters them by folded name, a press
 * (or Enter, for the first) puts the name into the input and calls back with
 * the choice's index; emptying the input calls back with null.
 */
export function scalePicker(
  choices: readonly { name: string }[],
  placeholder: string,
  initial: string,
  onPick: (index: number | null) => void,
): HTMLElement {
  const input = el("input");
  input.type = "text";
  input.placeholder = placeholder;
  input.value = initial;
  input.style.cssText = `${studioInputStyle};width:100%;box-sizing:border-box`;
  const list = el("div", "scale-picker-list");
  list.style.cssText = listStyle;
  list.hidden = true;
  const wrapper = el("div", "scale-picker", input, list);
  wrapper.style.cssText = "position:relative;flex:1;min-width:140px";

  const choose = (index: number): void => {
    input.value = choices[index]!.name;
    list.hidden = true;
    onPick(index);
  };
  const refresh = (): void => {
    const wanted = foldName(input.value);
    const buttons: HTMLButtonElement[] = [];
    choices.forEach((choice, index) => {
      if (wanted !== "" && !foldName(choice.name).includes(wanted)) return;
      const button = el("button", "", choice.name);
      button.type = "button";
      button.style.cssText = itemStyle;
      button.addEventListener("mouseenter", () => (button.style.background = "var(--surface-2)"));
      button.addEventListener("mouseleave", () => (button.style.background = "transparent"));
      // On the press, so that the input keeps the focus and its blur does not hide the list first.
      button.addEventListener("mousedown", (event) => {
        event.preventDefault();
        choose(index);
      });
      buttons.push(button);
    });
    list.replaceChildren(...buttons);
    list.hidden = buttons.length === 0;
  };
  input.addEventListener("focus", () => {
    input.select();
    refresh();
  });
  input.addEventListener("input", () => {
    if (input.value.trim() === "") onPick(null);
    refresh();
  });
  input.addEventListener("blur", () => setTimeout(() => (list.hidden = true), 150));
  input.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    const first = list.firstElementChild;
    if (first !== null) {
      event.preventDefault();
      first.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, cancelable: true }));
    }
  });
  return wrapper;
}
