// The header of a rendered block: a table or one compact line, with the
// provenance badge. Header values come from notes and enter as text.

import { el } from "../../shell/frame";
import { provenanceKey, provenanceNote, provenanceTable, type NotationMeta } from "../notation";
import { notationHeaderView } from "./model/header";
import { gridTexts, headerTexts } from "./model/strings";

/** The provenance badge of a block, or null when its provenance is not one of the table's. */
export function renderProvenanceBadge(meta: NotationMeta): HTMLElement | null {
  const row = provenanceTable.get(provenanceKey(meta));
  if (row === undefined) {
    return null;
  }
  const badge = el("span", "cn-prov", row.draft ? gridTexts.draftBadge(row.label) : row.label);
  Object.assign(badge.style, {
    fontSize: "10px",
    fontWeight: "700",
    padding: "1px 8px",
    borderRadius: "999px",
    marginLeft: "8px",
    background: `color-mix(in srgb, ${row.color} 16%, transparent)`,
    color: row.color,
  });
  const note = provenanceNote(meta);
  if (note !== "") {
    badge.title = note;
  }
  return badge;
}

/** The header of a block, or null when it has nothing to show. */
export function renderNotationHeader(meta: NotationMeta): HTMLElement | null {
  const view = notationHeaderView(meta);
  const badge = renderProvenanceBadge(meta);
  if (view.form === "table") {
    const table = el("table", "cn-meta");
    for (const [label, value] of view.rows) {
      const row = table.insertRow();
      row.append(el("td", "cn-meta-k", label), el("td", "", value));
    }
    const wrap = el("div", "cn-metawrap", table);
    if (badge !== null) {
      badge.style.marginLeft = "0";
      wrap.append(el("div", "cn-head", badge));
    }
    return wrap;
  }
  if (view.parts.length === 0 && badge === null) {
    return null;
  }
  const line = el("div", "cn-head", view.parts.join(headerTexts.separator));
  if (badge !== null) {
    line.append(badge);
  }
  return line;
}
