// The repertoire: the workspace's notations grouped by raga, tala, composer
// or deity, and a set-list built from ticked notes and saved as a new note.
// Titles, group names and header values enter the page as text only.

import { errorText, loadDocument, writeFile } from "../../backend";
import type { PluginApi } from "../../plugins/host";
import { el } from "../../shell/frame";
import { studioContext } from "../frame/context";
import { openStudioDialog, studioButton, studioInputStyle } from "../frame/dialog-kit";
import {
  groupRepertoire, repertoireEntry, setListBalance, setListName, setListNoteText,
  type RepertoireEntry, type RepertoireFacet,
} from "./model/repertoire";
import { composerTexts } from "./strings";
import { accentButton, buttonRow, code, dialogTitle, muted } from "./ui";

const text = composerTexts.repertoire;

/** The repertoire entries of the workspace's notes, protected and vault notes skipped. */
export async function scanRepertoire(api: PluginApi): Promise<RepertoireEntry[]> {
  const entries: RepertoireEntry[] = [];
  for (const file of api.getFiles()) {
    if (file.encrypted) {
      continue;
    }
    try {
      const entry = repertoireEntry(file, await loadDocument({ path: file.path }));
      if (entry !== undefined) {
        entries.push(entry);
      }
    } catch {
      // A note that cannot be read is left out of the repertoire.
    }
  }
  return entries;
}

async function exists(path: string): Promise<boolean> {
  try {
    await loadDocument({ path });
    return true;
  } catch {
    return false;
  }
}

/**
 * Writes the set-list note under the first free name. A name is skipped when
 * the listing holds it or a file of that name is already on disk (the
 * listing may be older than the folder), so no file is ever overwritten.
 */
async function createSetList(api: PluginApi, basket: readonly RepertoireEntry[]): Promise<boolean> {
  const root = api.getVaultRoot();
  if (root === "") {
    api.setStatus(text.openVault);
    return false;
  }
  const taken = api.getFiles().map((file) => file.rel);
  let name = setListName(taken);
  while (await exists(`${root}/${name}.md`)) {
    taken.push(`${name}.md`);
    name = setListName(taken);
  }
  try {
    await writeFile({ path: `${root}/${name}.md`, contents: setListNoteText(name, basket) });
  } catch (error) {
    api.setStatus(text.writeError(errorText(error)));
    return false;
  }
  api.refreshFiles();
  api.setStatus(text.created(name));
  return true;
}

function groupHeading(name: string, count: number): HTMLElement {
  const heading = el("div", "", name, muted(` (${count})`));
  heading.style.cssText = "font-size:11px;font-variant:small-caps;letter-spacing:.05em;color:var(--accent);font-weight:700;margin:10px 0 4px";
  return heading;
}

export async function openRepertoire(): Promise<void> {
  const musicApi = studioContext.musicApi;
  if (musicApi === undefined) {
    return;
  }
  const api: PluginApi = musicApi;
  api.setStatus(text.scanning);
  const entries = await scanRepertoire(api);
  api.setStatus("");
  const close = studioButton(composerTexts.close, "rp-close");
  close.id = "rp-close";
  const title = dialogTitle(text.title, muted(text.suffix));
  if (entries.length === 0) {
    const bold = (word: string): HTMLElement => el("b", "", word);
    const dialog = openStudioDialog([
      title,
      el("div", "", text.emptyBefore, code(text.emptyFence), text.emptyMiddle,
        bold("raga"), ", ", bold("tala"), ", ", bold("composer"), " or ", bold("deity"), text.emptyAfter),
      buttonRow(close),
    ]);
    close.addEventListener("click", dialog.close);
    return;
  }

  let facet: RepertoireFacet = "raga";
  let basket: RepertoireEntry[] = [];
  const facetButtons = text.facets.map(([value, label]) => {
    const button = studioButton(label, "rp-f");
    button.addEventListener("click", () => {
      facet = value;
      drawFacets();
      drawList();
    });
    return { value, button };
  });
  const filter = el("input");
  filter.id = "rp-q";
  filter.placeholder = text.filter;
  filter.style.cssText = studioInputStyle + ";width:100%;box-sizing:border-box;margin:8px 0";
  const list = el("div");
  list.id = "rp-list";
  list.style.cssText = "max-height:44vh;overflow-y:auto";
  const basketBox = el("div");
  basketBox.id = "rp-basket";
  basketBox.style.cssText = "border-top:1px solid var(--border);margin-top:10px;padding-top:8px;font-size:12.5px";
  const facetRow = el("div", "", ...facetButtons.map((entry) => entry.button));
  facetRow.style.cssText = "display:flex;gap:6px;flex-wrap:wrap";
  const dialog = openStudioDialog([title, facetRow, filter, list, basketBox, buttonRow(close)]);
  close.addEventListener("click", dialog.close);
  filter.addEventListener("input", () => drawList());

  function drawFacets(): void {
    for (const { value, button } of facetButtons) {
      button.style.borderColor = value === facet ? "var(--accent)" : "var(--border)";
    }
  }

  function drawList(): void {
    const groups = groupRepertoire(entries, facet, filter.value);
    list.replaceChildren();
    if (groups.length === 0) {
      list.append(muted(text.noMatches));
      return;
    }
    for (const group of groups) {
      list.append(groupHeading(group.name, group.entries.length));
      for (const entry of group.entries) {
        const tick = el("input", "rp-chk");
        tick.type = "checkbox";
        tick.checked = basket.includes(entry);
        tick.addEventListener("change", () => {
          basket = tick.checked ? (basket.includes(entry) ? basket : [...basket, entry]) : basket.filter((e) => e !== entry);
          drawBasket();
        });
        const open = el("a", "rp-open", entry.title);
        open.href = "#";
        open.style.cssText = "color:var(--fg);text-decoration:none;font-weight:600";
        open.addEventListener("click", (event) => {
          event.preventDefault();
          api.openPath(entry.path);
          dialog.close();
        });
        const detail = muted([entry.raga, entry.tala, entry.composer].filter((value) => value !== "").join(" · "));
        detail.style.cssText += ";display:block;font-size:11.5px";
        const line = el("div", "", tick, el("div", "", open, detail));
        line.style.cssText = "display:flex;gap:8px;align-items:flex-start;margin:4px 0";
        list.append(line);
      }
    }
  }

  function drawBasket(): void {
    const heading = el("div", "", text.basket(basket.length));
    heading.style.cssText = "font-weight:700;margin-bottom:4px";
    basketBox.replaceChildren(heading);
    if (basket.length === 0) {
      basketBox.append(muted(text.basketEmpty));
      return;
    }
    basket.forEach((entry, index) => {
      basketBox.append(el("div", "", `${index + 1}. ${entry.title}${entry.raga === "" ? "" : ` · ${entry.raga}`}`));
    });
    if (basket.length >= 2) {
      const balance = el("div", "", ...setListBalance(basket).map((line) => el("div", "", line)));
      balance.style.cssText = "border-top:1px dashed var(--border);margin-top:6px;padding-top:6px;color:var(--muted)";
      basketBox.append(balance);
    }
    const clear = studioButton(text.clear, "rp-clear");
    clear.id = "rp-clear";
    const make = accentButton(text.make, "rp-make");
    make.id = "rp-make";
    clear.addEventListener("click", () => {
      basket = [];
      drawBasket();
      drawList();
    });
    make.addEventListener("click", () => {
      void createSetList(api, basket).then((created) => {
        if (created) {
          dialog.close();
        }
      });
    });
    basketBox.append(buttonRow(clear, make));
  }

  drawFacets();
  drawList();
  drawBasket();
}
