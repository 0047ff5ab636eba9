// The assistant's side panel: provider, model and base address, whether the
// note goes along, the key's state, and the chat. Replies enter as text.

import { el, icon } from "../../shell/frame";
import { activatePanelTab, type PluginApi } from "../host";
import {
  type ChatEntry,
  OLLAMA_DEFAULT_URL,
  aiProvider,
  aiProviders,
  aiSession,
  chooseProvider,
  hasStoredKey,
  aiKey,
  aiKeysRead,
  keyStateText,
  loadAiKeys,
  setAiKey,
  unlockAiKeys,
  listedModels,
  setBaseUrl,
  setDraft,
  setIncludeNote,
  setModel,
  setPrefill,
  takePrefill,
  textBlocks,
} from "./model";
import { openAiKeyManager } from "./keys";
import { fetchOllamaModels, saveAiConfig } from "./settings";
import { strings } from "./strings";

/** The panel's id, its side tab's and its pane's ("pane-ai"). */
export const PANEL_ID = "ai";

// A paper plane.
const SEND_ICON = ["M21.5 2.5 10.2 13.8", "M21.5 2.5 14.6 21.3l-4.4-7.5-7.7-4.3z"];

/** What the panel does with the page: its API handle and how a message is sent. */
export interface PanelHooks {
  api: PluginApi;
  send(text: string): void;
}

let container: HTMLElement | null = null;
let hooks: PanelHooks | null = null;
// Each entry's bubble in the latest drawing, so that pieces reach the bubble shown.
let bubbles = new WeakMap<ChatEntry, HTMLElement>();
// What each bubble shows (its kind and text), so that a new drawing keeps the
// bubbles that still show their entry: laying a long reply out again costs
// as much as its whole text.
const shown = new WeakMap<HTMLElement, string>();

/** Connects the panel to the page; called once at registration. */
export function connectAiPanel(panelHooks: PanelHooks): void {
  hooks = panelHooks;
}

function providerSelect(api: PluginApi): HTMLSelectElement {
  const select = el("select");
  const current = aiSession().provider;
  for (const row of aiProviders) {
    const option = el("option", "", row.label);
    option.value = row.id;
    // An unknown provider selects no choice, and so shows the first, Ollama.
    option.selected = row.id === current;
    select.append(option);
  }
  select.addEventListener("change", () => {
    const row = aiProvider(select.value);
    chooseProvider(select.value, row.defaultModel);
    void saveAiConfig(api);
    refreshAiPanel();
    if (row.needsKey && !hasStoredKey(row.id)) {
      api.setStatus(strings.setKeyHint(row.label));
    }
  });
  return select;
}

function modelField(api: PluginApi): HTMLInputElement {
  const field = el("input", "ai-model");
  field.value = aiSession().model;
  field.placeholder = strings.modelPlaceholder;
  field.autocomplete = "off";
  field.setAttribute("list", "ai-model-list");
  field.addEventListener("change", () => {
    setModel(field.value.trim());
    void saveAiConfig(api);
  });
  return field;
}

function modelList(): HTMLDataListElement {
  const row = aiProvider(aiSession().provider);
  const list = el("datalist");
  list.id = "ai-model-list";
  const fill = (names: readonly string[]): void => {
    list.replaceChildren(
      ...names.map((name) => {
        const option = el("option");
        option.value = name;
        return option;
      }),
    );
  };
  if (row.id === "ollama") {
    const cache = aiSession().modelCache;
    if (cache === null) {
      // Only the suggestions change: a drawing of the whole panel would take what is being typed in its fields.
      void fetchOllamaModels(row).then(fill);
    }
    fill(cache ?? []);
  } else {
    fill(listedModels(row));
  }
  return list;
}

function baseUrlField(api: PluginApi, providerId: string): HTMLInputElement {
  const field = el("input", "ai-model ai-url");
  const typed = aiSession().baseUrls[providerId];
  field.value = typeof typed === "string" ? typed : "";
  field.placeholder = providerId === "ollama" ? strings.ollamaUrlPlaceholder(OLLAMA_DEFAULT_URL) : strings.compatUrlPlaceholder;
  field.autocomplete = "off";
  field.addEventListener("change", () => {
    setBaseUrl(providerId, field.value.trim());
    void saveAiConfig(api);
  });
  return field;
}

function head(api: PluginApi): HTMLElement {
  const row = aiProvider(aiSession().provider);
  const part = el("div", "ai-head", providerSelect(api), modelField(api), modelList());
  if (row.needsBaseUrl) {
    part.append(baseUrlField(api, row.id));
  }
  return part;
}

function noteSwitch(): HTMLElement {
  const box = el("input");
  box.type = "checkbox";
  box.checked = aiSession().includeNote;
  box.addEventListener("change", () => setIncludeNote(box.checked));
  return el("label", "ai-note", box, strings.includeNote);
}

function keyButton(text: string, run: () => unknown): HTMLButtonElement {
  const button = el("button", "ai-key-btn", text);
  button.type = "button";
  button.addEventListener("click", () => void run());
  return button;
}

function keyLine(): HTMLElement | null {
  const row = aiProvider(aiSession().provider);
  if (!row.needsKey && !row.allowsKey) {
    return null;
  }
  if (!aiKeysRead()) {
    void loadAiKeys().then(refreshAiPanel);
  }
  const ready = aiKey(row.id) !== null;
  const stored = hasStoredKey(row.id);
  const action =
    !ready && stored
      ? keyButton(strings.keyUnlock, async () => {
          if (await unlockAiKeys()) {
            refreshAiPanel();
          }
        })
      : keyButton(ready ? strings.keyChange : strings.keySet, () => setAiKey(row.id));
  const manage = keyButton(strings.keyManage, openAiKeyManager);
  return el("div", "ai-key", el("span", "ai-key-state", keyStateText(row, ready, stored)), el("span", "ai-key-btns", action, manage));
}

/** A text of the chat as blocks, each a part of it: a long reply is laid out again only where it grows. */
function textParts(text: string): HTMLElement[] {
  return textBlocks(text).map((part) => el("div", "", part));
}

/** The class of an entry's bubble. */
function bubbleKind(entry: ChatEntry): string {
  return entry.role === "user" ? "ai-user" : entry.role === "error" ? "ai-err" : "ai-bot";
}

/** What a bubble shows: its kind, and its entry's text unless the reply is awaited. */
function showing(entry: ChatEntry, awaited: boolean): string {
  return awaited ? bubbleKind(entry) : `${bubbleKind(entry)} ${entry.content}`;
}

/**
 * The chat's bubbles in `list`: a bubble that still shows what its entry
 * holds stays where it is, untouched; the others are drawn anew.
 */
function drawMessages(list: HTMLElement): void {
  const { history, busy } = aiSession();
  const drawn: HTMLElement[] = [];
  const next = new WeakMap<ChatEntry, HTMLElement>();
  if (history.length === 0) {
    drawn.push(el("div", "ai-empty", strings.empty));
  }
  for (const entry of history) {
    const awaited = entry.content === "" && busy && entry.role === "assistant";
    let bubble = bubbles.get(entry);
    if (!bubble || bubble.parentElement !== list || shown.get(bubble) !== showing(entry, awaited)) {
      // Text only: a reply is never read as markup.
      bubble = el("div", `ai-msg ${bubbleKind(entry)}`, ...(awaited ? [strings.waiting] : textParts(entry.content)));
      shown.set(bubble, showing(entry, awaited));
    }
    next.set(entry, bubble);
    drawn.push(bubble);
  }
  // In order, moving no bubble that is already in its place.
  drawn.forEach((child, index) => {
    if (list.children[index] !== child) {
      list.insertBefore(child, list.children[index] ?? null);
    }
  });
  while (list.children.length > drawn.length) {
    list.lastElementChild!.remove();
  }
  bubbles = next;
}

function input(send: (text: string) => void): { part: HTMLElement; area: HTMLTextAreaElement } {
  const area = el("textarea");
  const submit = () => {
    // Blanks are no message: they go, and nothing is sent.
    if (area.value.trim() === "") {
      area.value = "";
      setDraft("");
      return;
    }
    send(area.value);
  };
  area.placeholder = strings.inputPlaceholder;
  area.rows = 5;
  area.value = aiSession().draft;
  area.addEventListener("input", () => setDraft(area.value));
  const button = el("button", "ai-send", icon("ai-send-icon", ...SEND_ICON));
  button.type = "button";
  button.title = strings.sendTitle;
  button.setAttribute("aria-label", strings.sendLabel);
  button.disabled = aiSession().busy;
  button.addEventListener("click", submit);
  area.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && !event.shiftKey && !event.isComposing) {
      event.preventDefault();
      submit();
    }
  });
  return { part: el("div", "ai-in", area, button), area };
}

function scrollToEnd(list: Element | null | undefined): void {
  if (list) {
    list.scrollTop = list.scrollHeight;
  }
}

/** Draws the panel into its list element, and keeps that element for `refreshAiPanel`. */
export function renderAiPanel(target: HTMLElement): void {
  container = target;
  if (!hooks) {
    return;
  }
  const { api, send } = hooks;
  // A new drawing (a reply ended, the models arrived) keeps the user typing where they were.
  const typing = document.activeElement instanceof HTMLTextAreaElement && target.contains(document.activeElement);
  // The message list stays in the page across drawings, so that what it
  // keeps is not laid out again; everything around it is drawn anew.
  const wrap = target.querySelector<HTMLElement>(":scope > .ai-wrap") ?? el("div", "ai-wrap");
  const list = wrap.querySelector<HTMLElement>(":scope > .ai-msgs") ?? el("div", "ai-msgs");
  drawMessages(list);
  const { part, area } = input(send);
  const key = keyLine();
  for (const child of [...wrap.children]) {
    if (child !== list) {
      child.remove();
    }
  }
  if (list.parentElement !== wrap) {
    wrap.append(list);
  }
  list.before(head(api), noteSwitch(), ...(key ? [key] : []));
  list.after(part);
  if (wrap.parentElement !== target || target.children.length !== 1) {
    target.replaceChildren(wrap);
  }
  scrollToEnd(list);
  if (typing) {
    area.focus();
    area.setSelectionRange(area.value.length, area.value.length);
  }
  const prefill = takePrefill();
  if (prefill !== "") {
    area.value = prefill;
    setDraft(prefill);
    area.focus();
  }
}

/** Draws the panel again where it was last drawn; nothing before its first drawing. */
export function refreshAiPanel(): void {
  if (container) {
    renderAiPanel(container);
  }
}

/**
 * Shows text that joined the end of a reply in its bubble, and the end of
 * the chat. Only the bubble's last part changes: the parts before it stand.
 */
export function showPiece(entry: ChatEntry, added: string): void {
  const bubble = bubbles.get(entry);
  if (!bubble) {
    return;
  }
  shown.set(bubble, showing(entry, false));
  const last = bubble.lastElementChild;
  if (entry.content.length === added.length || !last) {
    // The bubble showed that the reply is awaited.
    bubble.replaceChildren(...textParts(added));
  } else {
    const [grown = "", ...more] = textBlocks((last.textContent ?? "") + added);
    last.textContent = grown;
    bubble.append(...more.map((part) => el("div", "", part)));
  }
  scrollToEnd(bubble.parentElement);
}

/** Opens the panel, optionally with text waiting in its input box. */
export function openAiPanel(prefill?: string): void {
  if (prefill !== undefined && prefill !== "") {
    setPrefill(prefill);
  }
  document.getElementById("sidebar")?.classList.remove("collapsed");
  activatePanelTab(PANEL_ID);
}
