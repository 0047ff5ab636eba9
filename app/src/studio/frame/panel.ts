// The side panel "Carnatic": collapsible groups of the studio's commands and
// the famous kritis, each of which opens a new note from its template.

import { el } from "../../shell/frame";
import type { PluginApi } from "../../plugins/host";
import { templateCommandId } from "../../plugins/host";
import { composerShortName, kritiTable } from "../notation";
import { studioIds } from "../plugin/ids";
import { panelGroups, panelTexts as text } from "./strings";

function group(label: string): { button: HTMLButtonElement; body: HTMLDivElement } {
  const caret = el("span", "cn-panel-caret", text.caretClosed);
  const button = el("button", "cn-panel-group", caret, ` ${label}`);
  button.type = "button";
  const body = el("div", "cn-panel-groupbody");
  body.hidden = true;
  button.addEventListener("click", () => {
    body.hidden = !body.hidden;
    caret.textContent = body.hidden ? text.caretClosed : text.caretOpen;
  });
  return { button, body };
}

/** Draws the studio's panel into the pane's container, replacing what it held. */
export function renderMusicPanel(api: PluginApi, container: HTMLElement): void {
  const panel = el("div", "cn-panel");
  panel.append(el("div", "cn-panel-intro", text.introBefore, el("code", "", text.introCode), text.introAfter));
  for (const { label, buttons } of panelGroups) {
    const commands = buttons.map(([title, id]) => {
      const button = el("button", "cn-panel-btn", title);
      button.type = "button";
      button.addEventListener("click", () => api.runCommand(id));
      return button;
    });
    if (label === null) {
      panel.append(...commands);
    } else if (commands.length > 0) {
      const { button, body } = group(label);
      body.append(...commands);
      panel.append(button, body);
    }
  }
  panel.append(el("div", "cn-panel-head", text.kritisHead));
  const list = el("div", "cn-panel-list");
  for (const kriti of kritiTable.kritis) {
    const entry = el(
      "button",
      "cn-panel-kriti",
      el("span", "cn-panel-kname", kriti.name),
      el("span", "cn-panel-kmeta", `${kriti.raga} · ${composerShortName(kriti.composer)}`),
    );
    entry.type = "button";
    entry.addEventListener("click", () => api.runCommand(templateCommandId(studioIds.kritiTemplate + kriti.id)));
    list.append(entry);
  }
  panel.append(list);
  container.replaceChildren(panel);
}
