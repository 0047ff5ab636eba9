import { describe, expect, it } from "vitest";
import {
  boundCombo,
  buildKeyBindings,
  comboOf,
  formatKeyCombo,
  isMacUserAgent,
  keyActionSpecs,
  keyHintText,
  type KeyEventLike,
} from "../../../src/shell/actions/keys";

const press = (key: string, mods: Partial<KeyEventLike> = {}): KeyEventLike => ({
  key,
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe("comboOf", () => {
  it.each([
    ["Command+Shift+P", press("P", { metaKey: true, shiftKey: true }), "Mod-Shift-p"],
    ["Control counts as Mod", press("p", { ctrlKey: true }), "Mod-p"],
    ["Command and Control together are one Mod", press("s", { ctrlKey: true, metaKey: true }), "Mod-s"],
    ["all modifiers in fixed order", press("K", { shiftKey: true, altKey: true, ctrlKey: true }), "Mod-Alt-Shift-k"],
    ["named keys keep their case", press("ArrowDown", { altKey: true }), "Alt-ArrowDown"],
    ["punctuation", press(",", { metaKey: true }), "Mod-,"],
    ["no modifier", press("Escape"), "Escape"],
  ])("%s", (_name, event, combo) => {
    expect(comboOf(event)).toBe(combo);
  });
});

describe("formatKeyCombo", () => {
  it.each([
    ["Mod-Shift-p", true, "⌘⇧P"],
    ["Mod-Shift-p", false, "Ctrl+⇧P"],
    ["Mod-s", false, "Ctrl+S"],
    ["Mod-Alt-k", true, "⌘⌥K"],
    ["Mod-Alt-k", false, "Ctrl+Alt+K"],
    ["Mod-,", true, "⌘,"],
    ["Alt-ArrowDown", true, "⌥ArrowDown"],
  ])("%s (mac %s) reads %s", (combo, mac, shown) => {
    expect(formatKeyCombo(combo, mac)).toBe(shown);
  });

  it("knows a Mac by its user agent in any case", () => {
    expect(isMacUserAgent("Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)")).toBe(true);
    expect(isMacUserAgent("something MAC-like")).toBe(true);
    expect(isMacUserAgent("Mozilla/5.0 (X11; Linux x86_64)")).toBe(false);
  });
});

describe("keyHintText", () => {
  it.each([
    ["⌘N", false, "Ctrl+N"],
    ["⌘⇧O", false, "Ctrl+⇧O"],
    ["Save (⌘/Ctrl+S)", false, "Save (Ctrl+S)"],
    ["Open a folder to begin  ·  ⌘/Ctrl+P to jump  ·  ⌘/Ctrl+⇧P for commands", false, "Open a folder to begin  ·  Ctrl+P to jump  ·  Ctrl+⇧P for commands"],
    ["⌘⌥K", false, "Ctrl+Alt+K"],
    ["Raga notes  (⌘1)", false, "Raga notes  (Ctrl+1)"],
    ["no keys here", false, "no keys here"],
    ["Save (⌘/Ctrl+S)", true, "Save (⌘S)"],
    ["⌘⇧O", true, "⌘⇧O"],
  ])("%j (mac %s) reads %j", (text, mac, shown) => {
    expect(keyHintText(text, mac)).toBe(shown);
  });

  it("writes a hint as formatKeyCombo writes the same combination", () => {
    expect(keyHintText("⌘⇧P", false)).toBe(formatKeyCombo("Mod-Shift-p", false));
    expect(keyHintText("⌘⌥K", false)).toBe(formatKeyCombo("Mod-Alt-k", false));
  });
});

describe("buildKeyBindings", () => {
  const commands = ["new-note", "graph.open", undefined, "about"];
  const build = (map: Record<string, unknown>) => buildKeyBindings(map, keyActionSpecs, commands);

  it("binds every action to its default without a key map", () => {
    const bindings = build({});
    expect([...bindings]).toEqual(keyActionSpecs.map((action) => [action.def, action.id]));
  });

  it("lets a later action take an earlier one's combination", () => {
    const bindings = build({ "file.save": "Mod-p" });
    expect(bindings.get("Mod-p")).toBe("file.save");
    expect(bindings.has("Mod-s")).toBe(false);
    // Quick-open has no combination left; the dialogs show its default.
    expect(boundCombo(bindings, "palette.files", "Mod-p")).toBe("Mod-p");
    expect(boundCombo(bindings, "file.save", "Mod-s")).toBe("Mod-p");
  });

  it("frees a default that an action moved away from", () => {
    const bindings = build({ "palette.files": "Mod-k" });
    expect(bindings.get("Mod-k")).toBe("palette.files");
    expect(bindings.has("Mod-p")).toBe(false);
  });

  it("binds a palette command only to a free combination", () => {
    expect(build({ "graph.open": "Mod-g" }).get("Mod-g")).toBe("graph.open");
    expect(build({ "graph.open": "Mod-s" }).get("Mod-s")).toBe("file.save");
    const both = build({ "new-note": "Mod-j", about: "Mod-j" });
    expect(both.get("Mod-j")).toBe("new-note");
  });

  it("falls back to the default for empty or non-text values and ignores unknown ids", () => {
    const bindings = build({ "file.save": "", "prefs.open": 7, "no.such": "Mod-q", toString: "Mod-t" });
    expect(bindings.get("Mod-s")).toBe("file.save");
    expect(bindings.get("Mod-,")).toBe("prefs.open");
    expect(bindings.has("Mod-q")).toBe(false);
    expect(bindings.has("Mod-t")).toBe(false);
  });
});
