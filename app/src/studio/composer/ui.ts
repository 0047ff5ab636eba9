// Small pieces the composer dialogs share: title, hint, rows of buttons,
// choices, and the accent button.

import { el } from "../../shell/frame";
import { studioButton, studioInputStyle } from "../frame/dialog-kit";

export function dialogTitle(...children: (string | Node)[]): HTMLElement {
  const title = el("div", "", ...children);
  title.style.cssText = "font-weight:700;font-size:14px;margin-bottom:6px";
  return title;
}

export function hint(...children: (string | Node)[]): HTMLElement {
  const element = el("div", "", ...children);
  element.style.cssText = "font-size:12px;color:var(--muted);line-height:1.55;margin-bottom:10px";
  return element;
}

export function muted(text: string): HTMLElement {
  const element = el("span", "", text);
  element.style.cssText = "color:var(--muted);font-weight:400";
  return element;
}

export function code(text: string): HTMLElement {
  const element = el("code", "", text);
  element.style.cssText = "font-family:var(--mono);font-size:11.5px;background:var(--surface);padding:0 4px;border-radius:4px;white-space:nowrap";
  return element;
}

export function buttonRow(...buttons: HTMLElement[]): HTMLElement {
  const row = el("div", "", ...buttons);
  row.style.cssText = "display:flex;gap:8px;margin-top:14px;justify-content:flex-end;flex-wrap:wrap";
  return row;
}

export function accentButton(label: string, className: string): HTMLButtonElement {
  const button = studioButton(label, className);
  button.style.borderColor = "var(--accent)";
  button.style.color = "var(--accent)";
  return button;
}

/** A choice of [value, label] options, labels and values entering as text; the first is chosen unless `selected` is given. */
export function selectOf(id: string, options: readonly (readonly [string, string])[], selected?: string): HTMLSelectElement {
  const select = el("select");
  select.id = id;
  select.style.cssText = studioInputStyle;
  select.append(...options.map(([value, text]) => Object.assign(el("option", "", text), { value })));
  if (selected !== undefined) select.value = selected;
  return select;
}

/** A labelled full-width choice. */
export function choice(id: string, label: string, options: readonly (readonly [string, string])[]): {
  row: HTMLElement;
  select: HTMLSelectElement;
} {
  const select = selectOf(id, options);
  select.style.width = "100%";
  const caption = el("div", "", label);
  caption.style.cssText = "font-size:12px;font-weight:600;margin:10px 0 4px";
  return { row: el("div", "", caption, select), select };
}

/** A number input in the tools' style with its bounds, first value and width. */
export function numberInput(id: string, min: number, max: number, value: number, width: string): HTMLInputElement {
  const input = el("input");
  input.id = id;
  input.type = "number";
  input.min = String(min);
  input.max = String(max);
  input.value = String(value);
  input.style.cssText = `${studioInputStyle};width:${width}`;
  return input;
}

/** A wrapping row of controls. */
export function controlRow(...children: (string | Node)[]): HTMLElement {
  const row = el("div", "", ...children);
  row.style.cssText = "display:flex;gap:8px;flex-wrap:wrap;align-items:center;margin-top:10px";
  return row;
}

/** A control with its caption before it. */
export function captioned(caption: string, control: HTMLElement): HTMLElement {
  const label = el("label", "", caption, control);
  label.style.cssText = "font-size:12px;display:flex;gap:6px;align-items:center";
  return label;
}
