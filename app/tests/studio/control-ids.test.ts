// @vitest-environment jsdom
// The studio tools' controls that other code and the tests reach by name are
// found by their element ids, each on the button it names. The back end is a
// stand-in holding one notated note for the repertoire.

import { afterEach, describe, expect, it, vi } from "vitest";
import type { PluginApi } from "../../src/plugins/host";

vi.mock("../../src/backend", async (original) => ({
  ...(await original<typeof import("../../src/backend")>()),
  loadDocument: async () => "# Song\n\n```carnatic\nraga: Kalyani\ntala: Adi\nS R G\n```\n",
}));

const { studioContext } = await import("../../src/studio/frame/context");
const { showNotice } = await import("../../src/studio/frame/dialog-kit");
const { parseNotationBlock } = await import("../../src/studio/notation");
const { openTypesetDialog } = await import("../../src/studio/exports/typeset-dialog");
const composer = await import("../../src/studio/composer");

const block = parseNotationBlock("raga: Mohanam\ntala: Adi\nS R G P | D S+ ||", "carnatic");

afterEach(() => {
  document.body.replaceChildren();
  studioContext.musicApi = undefined;
});

/** The id and text of every button of the page that has an id. */
const buttonsById = (): [string, string][] =>
  [...document.querySelectorAll<HTMLButtonElement>("button[id]")].map((button) => [button.id, button.textContent ?? ""]);

describe("named controls", () => {
  const cases: [string, () => unknown, [string, string][]][] = [
    ["new composition", composer.openNewComposition, [["nc-cancel", "Cancel"], ["nc-go", "Insert grid"]]],
    ["note palette", composer.openNotePalette, [["pl-undo", "⌫ Undo"], ["pl-close", "Close"]]],
    ["cell entry", composer.openCellEntry, [["ce-close", "Close"], ["ce-insert", "Insert avartana at cursor"]]],
    ["transform", () => composer.openTransformDialog(block), [["tf-cancel", "Cancel"], ["tf-go", "Insert copy"]]],
    ["sahitya", () => composer.openSahityaEditor(block), [["sy-cancel", "Cancel"], ["sy-go", "Insert copy"]]],
    ["konnakkol", composer.openKonnakkolInsert, [["kk-blank", "Insert blank Ko: line"], ["kk-close", "Close"]]],
    ["raga reference", composer.openRagaReference, [["rd-close", "Close"]]],
    ["gamaka guide", composer.openGamakaGuide, [["gg-close", "Close"]]],
    ["notation guide", composer.openNotationGuide, [["ch-close", "Close"]]],
    ["typeset preview", () => openTypesetDialog(block), [["ty-svg", "⬇ SVG"], ["ty-png", "⬇ PNG"], ["ty-close", "Close"]]],
    ["notice", () => showNotice("Title", "Text"), [["nt-ok", "OK"]]],
    ["notice with an action", () => showNotice("No folder", "Open one.", { label: "Open vault…", run: () => {} }), [["nt-ok", "Close"], ["nt-act", "Open vault…"]]],
  ];

  it.each(cases)("%s: each named button carries its id", async (_name, open, expected) => {
    studioContext.musicApi = { insertAtCursor: () => {}, setStatus: () => {} } as unknown as PluginApi;
    await open();
    expect(buttonsById().filter(([id]) => expected.some(([wanted]) => wanted === id))).toEqual(expected);
  });

  it("repertoire: Close, and once a note is in the basket, Clear and Create set-list note", async () => {
    const file = { path: "/w/Song.md", rel: "Song.md", name: "Song.md", encrypted: false };
    studioContext.musicApi = { getFiles: () => [file], setStatus: () => {} } as unknown as PluginApi;
    await composer.openRepertoire();
    expect(buttonsById()).toEqual([["rp-close", "Close"]]);
    document.querySelector<HTMLInputElement>(".rp-chk")?.click();
    expect(buttonsById()).toEqual([["rp-clear", "Clear"], ["rp-make", "Create set-list note"], ["rp-close", "Close"]]);
  });
});
