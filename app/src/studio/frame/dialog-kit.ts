// The frames the studio's tools show themselves in: a centred dialog over a
// dimmed page (and the notice built on it), and a draggable floating panel
// that stays open while the user keeps editing. Content enters as text or as
// elements; markup only through `trustedMarkup`, for the tools' own fixed
// markup, never for text from notes or files.

import { el } from "../../shell/frame";
import { kitTexts } from "./strings";

/** Markup written by the studio's own code; any value from a note or a file inside it must be escaped first. */
export interface TrustedMarkup {
  readonly trustedHtml: string;
}

/** Marks the studio's own markup as safe to put into a dialog. */
export function trustedMarkup(html: string): TrustedMarkup {
  return { trustedHtml: html };
}

/** What a frame shows: plain text, elements, or the studio's own markup. */
export type DialogContent = string | Node | readonly (string | Node)[] | TrustedMarkup;

/** An open dialog or panel: the element holding its content, and the function that removes it. */
export interface DialogHandle {
  box: HTMLElement;
  close: () => void;
}

/** The inline style of the tools' inputs and selects. */
export const studioInputStyle =
  "padding:6px 9px;border:1px solid var(--border);border-radius:7px;background:var(--surface);color:var(--fg);font-size:13px";

/** The inline style of the tools' buttons. */
export const studioButtonStyle =
  "font-size:12px;padding:6px 12px;border:1px solid var(--border);border-radius:7px;background:var(--surface);color:var(--fg);cursor:pointer";

// The box never reaches past the window's bottom: what does not fit scrolls
// inside it, so every control stays within reach of the pointer even in the
// smallest window.
const overlayStyle = (top: string, layer: number) =>
  `position:fixed;inset:0;z-index:${layer};background:rgba(10,15,20,.32);display:flex;justify-content:center;align-items:flex-start;padding-top:${top}`;
const boxStyle = (width: string, maxHeight: string) =>
  `width:${width};max-height:${maxHeight};overflow:auto;background:var(--bg);border:1px solid var(--border);border-radius:12px;box-shadow:0 18px 60px rgba(0,0,0,.28);padding:16px 18px;font-family:var(--sans);color:var(--fg)`;
const panelStyle =
  "position:fixed;top:11vh;right:20px;z-index:71;width:min(360px,92vw);max-height:82vh;overflow:auto;background:var(--bg);border:1px solid var(--border);color:var(--fg);border-radius:12px;box-shadow:0 18px 60px rgba(0,0,0,.28);font-family:var(--sans)";
const handleStyle =
  "cursor:move;padding:7px 12px;border-bottom:1px solid var(--border);user-select:none;-webkit-user-select:none;font-size:11px;color:var(--muted)";

/** Puts content into an element: text as text, nodes as they are, trusted markup as markup. */
export function fillContent(target: HTMLElement, content: DialogContent): void {
  if (typeof content === "string") {
    target.textContent = content;
  } else if (content instanceof Node) {
    target.replaceChildren(content);
  } else if ("trustedHtml" in content) {
    target.innerHTML = content.trustedHtml;
  } else {
    target.replaceChildren(...content);
  }
}

/** Where a dialog's box stands over the dimmed page, how wide and tall it may be, and its layer. */
export interface DialogPlace {
  top: string;
  width: string;
  maxHeight: string;
  layer: number;
}

/** The place of the studio's dialogs. */
export const studioDialogPlace: DialogPlace = { top: "10vh", width: "min(480px,94vw)", maxHeight: "80vh", layer: 70 };

/**
 * The dimmed overlay and the box of a dialog, not yet on the page, for the
 * tools that decide themselves when a press outside closes them. The box's
 * height is bounded and its content scrolls inside it.
 */
export function dialogFrame(place: DialogPlace = studioDialogPlace): { overlay: HTMLElement; box: HTMLElement } {
  const box = el("div");
  box.style.cssText = boxStyle(place.width, place.maxHeight);
  const overlay = el("div", "", box);
  overlay.style.cssText = overlayStyle(place.top, place.layer);
  return { overlay, box };
}

/** Opens a dialog over a dimmed page; a press on the dimmed area outside the box closes it. */
export function openStudioDialog(content: DialogContent): DialogHandle {
  const { overlay, box } = dialogFrame();
  fillContent(box, content);
  const close = (): void => overlay.remove();
  overlay.addEventListener("mousedown", (event) => {
    if (event.target === overlay) {
      close();
    }
  });
  document.body.append(overlay);
  return { box, close };
}

/** A button in the tools' style. */
export function studioButton(label: string, className?: string): HTMLButtonElement {
  const button = el("button", className, label);
  button.type = "button";
  button.style.cssText = studioButtonStyle;
  return button;
}

/**
 * Shows a notice: a title, a text and "OK"; with an action, "Close" and a
 * button of the action's label that closes the notice and then runs it.
 */
export function showNotice(title: DialogContent, text: DialogContent, action?: { label: string; run: () => unknown }): void {
  const heading = el("div");
  heading.style.cssText = "font-weight:700;font-size:13px;margin-bottom:6px";
  fillContent(heading, title);
  const body = el("div");
  body.style.cssText = "font-size:12px;color:var(--muted);line-height:1.55";
  fillContent(body, text);
  const buttons = el("div");
  buttons.style.cssText = "display:flex;gap:8px;margin-top:14px;justify-content:flex-end";
  const dialog = openStudioDialog([heading, body, buttons]);
  const ok = studioButton(action === undefined ? kitTexts.ok : kitTexts.close, "nt-ok");
  ok.id = "nt-ok";
  ok.addEventListener("click", dialog.close);
  buttons.append(ok);
  if (action !== undefined) {
    const act = studioButton(action.label, "nt-act");
    act.id = "nt-act";
    act.style.borderColor = "var(--accent)";
    act.style.color = "var(--accent)";
    act.addEventListener("click", () => {
      dialog.close();
      void action.run();
    });
    buttons.append(act);
  }
}

/**
 * Opens a floating panel at the top right that stays while the user works;
 * its handle drags it, never past the window's left or top edge.
 */
export function openFloatingPanel(content: DialogContent): DialogHandle {
  const handle = el("div", "", kitTexts.dragHandle);
  handle.style.cssText = handleStyle;
  const box = el("div");
  box.style.padding = "12px 16px";
  fillContent(box, content);
  const panel = el("div", "", handle, box);
  panel.style.cssText = panelStyle;

  let start = { x: 0, y: 0, left: 0, top: 0 };
  const move = (event: MouseEvent): void => {
    panel.style.left = `${Math.max(0, start.left + event.clientX - start.x)}px`;
    panel.style.top = `${Math.max(0, start.top + event.clientY - start.y)}px`;
  };
  const release = (): void => {
    document.removeEventListener("mousemove", move);
    document.removeEventListener("mouseup", release);
  };
  handle.addEventListener("mousedown", (event) => {
    const rect = panel.getBoundingClientRect();
    panel.style.left = `${rect.left}px`;
    panel.style.top = `${rect.top}px`;
    panel.style.right = "auto";
    start = { x: event.clientX, y: event.clientY, left: rect.left, top: rect.top };
    document.addEventListener("mousemove", move);
    document.addEventListener("mouseup", release);
    event.preventDefault();
  });
  document.body.append(panel);
  return {
    box,
    close: () => {
      release();
      panel.remove();
    },
  };
}
