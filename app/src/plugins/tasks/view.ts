// Drawing the Tasks panel. Titles and paths from notes enter as text.

import { el } from "../../shell/frame";
import type { TasksSummary } from "./model";
import { strings } from "./strings";

function bar(className: string, percent: number): HTMLElement {
  const fill = el("div", "tk-fill");
  fill.style.width = `${percent}%`;
  return el("div", className, fill);
}

/** Draws the summary and the rows of notes with open tasks into the panel's list; a row's click opens its note. */
export function renderTasksPanel(list: HTMLElement, summary: TasksSummary, openPath: (path: string) => void): void {
  if (summary.total === 0) {
    list.replaceChildren(
      el("div", "tk-empty", strings.noTasks, el("br"), strings.addStart, el("code", "", strings.addBox), strings.addEnd),
    );
    return;
  }
  const head = el(
    "div",
    "tk-wrap",
    el("div", "tk-summary", el("span", "", strings.summary(summary.done, summary.total)), el("span", "", strings.percent(summary.percent))),
    bar("tk-bar", summary.percent),
  );
  const rows = summary.open.map((row) => {
    const title = el("div", "tk-title");
    if (row.active) {
      title.append(el("span", "tk-badge", strings.active));
    }
    title.append(el("span", "tk-name", row.title));
    const item = el("div", "tk-item", title, el("div", "tk-meta", strings.remaining(row.remaining, row.total)), bar("tk-mini", row.percent));
    item.dataset.path = row.path;
    item.addEventListener("click", () => openPath(row.path));
    return item;
  });
  list.replaceChildren(head, ...(rows.length > 0 ? rows : [el("div", "tk-empty", strings.allDone)]));
}
