// The About and Help dialogs.

import logoDark from "./assets/orlumi-logo-dark.png";
import logoLight from "./assets/orlumi-logo-light.png";
import { keyActionCombo, keyList } from "../actions";
import { el, openModal, VERSION } from "../frame";

/** The build names the images relative to the main script. */
function assetUrl(path: string): string {
  return new URL(path, import.meta.url).href;
}

const SUPPORT_ADDRESS = "support@orlumi.app";

function term(name: string, value: string): HTMLElement[] {
  return [el("dt", "", name), el("dd", "", value)];
}

/** Opens the About dialog. */
export function openAbout(): void {
  const dark = document.documentElement.getAttribute("data-theme") === "dark";
  const wordmark = el("img", "about-wordmark");
  wordmark.src = assetUrl(dark ? logoDark : logoLight);
  wordmark.alt = "Orlumi — Markdown Editor";
  const body = el(
    "div",
    "about-body",
    wordmark,
    el("p", "about-tagline", "Local-first Markdown knowledge editor"),
    el(
      "dl",
      "about-meta",
      ...term("Version", VERSION),
      ...term("Released", "2026-08-02"),
      ...term("Engine", "GTK and WebKitGTK desktop shell · CodeMirror 6"),
      ...term("Privacy", "Offline · no telemetry"),
    ),
    el(
      "p",
      "about-note",
      "The shruti box's tanpura drone is synthesised by Orlumi's own build and may be used freely. " +
        "The open-source libraries Orlumi is built on are listed, with their licences, in the third-party notices that ship with it.",
    ),
  );
  openModal("About", body);
}

function bold(text: string): HTMLElement {
  return el("b", "", text);
}

function code(text: string): HTMLElement {
  return el("code", "", text);
}

/** Opens the Help dialog. */
export function openHelp(): void {
  const saveCap = el("kbd", "", keyActionCombo("file.save"));
  const support = el("a", "", SUPPORT_ADDRESS);
  support.href = `mailto:${SUPPORT_ADDRESS}`;
  const body = el(
    "div",
    "help-body",
    el(
      "p",
      "help-lead",
      "Orlumi is a local-first Markdown editor with a Carnatic music plugin. Everything works offline — your notes never leave your machine.",
    ),
    el("div", "help-head", "Getting started"),
    el(
      "ul",
      "",
      el("li", "", bold("Open a folder as your vault"), " with the folder icon — Orlumi lists and edits the ", code(".md"), " files inside it."),
      el("li", "", bold("Create / open"), " a note from the sidebar; ", bold("save"), " with ", saveCap, ". Edits splice back byte-faithfully."),
      el("li", "", bold("Preview"), " and ", bold("Problems"), " toggle from the toolbar; export to HTML, Word, or PDF."),
      el("li", "", "Tune the editor under ", bold("Editor Preferences"), " (font, theme, line numbers, key bindings)."),
    ),
    el("div", "help-head", "Carnatic music plugin"),
    el(
      "ul",
      "",
      el(
        "li",
        "",
        "Open the ",
        bold("Carnatic"),
        " panel in the sidebar. Write a ",
        code("```carnatic"),
        " block for a live swara/tala grid, or insert a starter (Sarali Varisai, kriti scaffold).",
      ),
      el(
        "li",
        "",
        bold("Full notation + feature reference:"),
        " Carnatic panel → ",
        bold("📖 Carnatic guide / help"),
        " — svara/octave/rhythm/gamaka syntax and every tool explained.",
      ),
    ),
    el("div", "help-head", "Keyboard shortcuts"),
    keyList(),
    el("div", "help-head", "Support"),
    el("p", "", "Questions and bug reports: ", support),
  );
  openModal("Help", body);
}
