// @vitest-environment jsdom
// The studio's registration as the plugin "carnatic": everything registered
// in its place at start-up, the studio's chunk loaded only on first need.

import { StateField } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { describe, expect, it, vi } from "vitest";
import type { PanelSpec, PluginApi, PreviewTransform, TemplateSpec } from "../../../src/plugins/host";
import { renderMusicPanel } from "../../../src/studio/frame/panel";
import { createCarnaticPlugin, type Studio } from "../../../src/studio/plugin";

/** A plugin API that records what is registered, in order. */
function recordingApi() {
  const calls: string[] = [];
  const commands = new Map<string, () => unknown>();
  const panels: PanelSpec[] = [];
  const transforms: PreviewTransform[] = [];
  const extensions: unknown[] = [];
  const templates: TemplateSpec[] = [];
  const vaultHooks: (() => unknown)[] = [];
  const api = {
    registerCommand: (command: { id: string; run: () => unknown }) => {
      calls.push(`command ${command.id}`);
      commands.set(command.id, command.run);
    },
    registerPanel: (panel: PanelSpec) => (calls.push(`panel ${panel.id}`), panels.push(panel)),
    registerPreviewTransform: (transform: PreviewTransform) => (calls.push("transform"), transforms.push(transform)),
    registerEditorExtension: (extension: unknown) => (calls.push("extension"), extensions.push(extension)),
    registerTemplate: (template: TemplateSpec) => (calls.push(`template ${template.id}`), templates.push(template)),
    onVaultLoad: (hook: () => unknown) => (calls.push("vault hook"), vaultHooks.push(hook)),
    insertAtCursor: vi.fn(),
    setStatus: vi.fn(),
    runCommand: vi.fn(),
  };
  return { api: api as unknown as PluginApi & typeof api, calls, commands, panels, transforms, extensions, templates, vaultHooks };
}

/** A stand-in for the studio's chunk. */
function fakeStudio() {
  const lint = StateField.define({ create: () => "lint", update: (value) => value });
  return {
    registerStudio: vi.fn(),
    reloadMusicSettings: vi.fn(),
    renderMusicPanel: vi.fn(),
    runStudioCommand: vi.fn(),
    carnaticPreviewTransform: vi.fn(),
    notationLintField: lint,
    notationWidgetField: [],
  };
}

function register(load: () => Promise<unknown>) {
  const recorded = recordingApi();
  void createCarnaticPlugin(load as () => Promise<Studio>).register?.(recorded.api);
  return recorded;
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe("the carnatic plugin", () => {
  it("registers its panel, transform, two editor extensions, 25 commands and 30 templates without loading the studio", () => {
    const load = vi.fn();
    const { calls, panels, templates } = register(load);
    expect(load).not.toHaveBeenCalled();
    expect(calls.slice(0, 5)).toEqual(["vault hook", "panel carnatic", "transform", "extension", "extension"]);
    expect(calls.slice(5, 30).map((call) => call.replace("command ", ""))).toEqual([
      "carnatic.help", "carnatic.insert.sarali", "carnatic.insert.kriti", "carnatic.insert.bandish", "carnatic.insert.example",
      "carnatic.newComposition", "carnatic.transcribe", "carnatic.batch", "carnatic.tuner", "carnatic.shruti", "carnatic.sadhakam",
      "carnatic.varisai", "carnatic.kanakku", "carnatic.konnakkolTrainer", "carnatic.palette", "carnatic.cellEntry",
      "carnatic.sangatiDup", "carnatic.konnakkol", "carnatic.identifyRaga", "carnatic.compare", "carnatic.learnAlong",
      "carnatic.ragaDict", "carnatic.gamakaGuide", "carnatic.repertoire", "carnatic.settings",
    ]);
    expect(calls.slice(30)).toHaveLength(30);
    expect(templates.find((template) => template.id === "kriti.vatapi-ganapatim")?.title).toBe("Vatapi Ganapatim · Hamsadhwani · Dikshitar");
    expect(panels[0]?.title).toBe("Carnatic");
    expect(panels[0]?.icon).toContain('<path d="M9 17V4l11-2v13"/>');
  });

  it("inserts a starter at once, and loads the studio once for a tool, its panel or settings", async () => {
    const studio = fakeStudio();
    const load = vi.fn(async () => studio);
    const { api, commands, panels, vaultHooks } = register(load);
    commands.get("carnatic.insert.sarali")?.();
    expect(api.insertAtCursor).toHaveBeenCalledWith(expect.stringContaining("type: Sarali Varisai"));
    expect(load).not.toHaveBeenCalled();
    vaultHooks[0]?.();
    expect(studio.reloadMusicSettings).not.toHaveBeenCalled();

    commands.get("carnatic.tuner")?.();
    const list = document.createElement("div");
    await panels[0]?.render(list);
    await settle();
    expect(load).toHaveBeenCalledOnce();
    expect(studio.registerStudio).toHaveBeenCalledExactlyOnceWith(api);
    expect(studio.runStudioCommand).toHaveBeenCalledWith(api, expect.objectContaining({ id: "carnatic.tuner", tool: "openVoiceTuner" }));
    expect(studio.renderMusicPanel).toHaveBeenCalledWith(api, list);
    vaultHooks[0]?.();
    expect(studio.reloadMusicSettings).toHaveBeenCalledWith(api);
  });

  it("says when the studio cannot load, and tries again next time", async () => {
    const studio = fakeStudio();
    const load = vi.fn().mockRejectedValueOnce(new Error("chunk missing")).mockResolvedValue(studio);
    const { api, commands } = register(load);
    commands.get("carnatic.settings")?.();
    await settle();
    expect(api.setStatus).toHaveBeenCalledWith("music studio could not load: chunk missing");
    commands.get("carnatic.settings")?.();
    await settle();
    expect(studio.runStudioCommand).toHaveBeenCalledOnce();
  });

  it("loads the studio for the preview only when the HTML holds a notation block", async () => {
    const studio = fakeStudio();
    const load = vi.fn(async () => studio);
    const { transforms } = register(load);
    const plain = document.createElement("div");
    plain.innerHTML = '<pre><code class="language-js">x</code></pre>';
    expect(transforms[0]?.(plain)).toBeUndefined();
    expect(load).not.toHaveBeenCalled();
    const notation = document.createElement("div");
    notation.innerHTML = '<pre><code class="language-hindustani">S</code></pre>';
    await transforms[0]?.(notation);
    expect(studio.carnaticPreviewTransform).toHaveBeenCalledWith(notation);
    // Once loaded, the studio's transform runs at once, in the same turn.
    transforms[0]?.(plain);
    expect(studio.carnaticPreviewTransform).toHaveBeenLastCalledWith(plain);
  });

  it("turns its editor extension into the studio's own once the text opens a notation block", async () => {
    const studio = fakeStudio();
    const load = vi.fn(async () => studio);
    const { extensions } = register(load);
    const view = new EditorView({ doc: "# Note\n\ntext", extensions: [extensions[0] as never], parent: document.body });
    await settle();
    expect(load).not.toHaveBeenCalled();
    view.dispatch({ changes: { from: view.state.doc.length, insert: "\n```python\nx\n```" } });
    await settle();
    expect(load).not.toHaveBeenCalled();
    view.dispatch({ changes: { from: view.state.doc.length, insert: "\n ``` Carnatic \nS R" } });
    await settle();
    expect(load).toHaveBeenCalledOnce();
    expect(view.state.field(studio.notationLintField, false)).toBe("lint");
    view.destroy();

    // A view made after the studio has loaded gets the studio's extension without a fence.
    const later = new EditorView({ doc: "plain", extensions: [extensions[0] as never], parent: document.body });
    await settle();
    expect(later.state.field(studio.notationLintField, false)).toBe("lint");
    later.destroy();
  });
});

describe("the panel", () => {
  it("shows five collapsed groups, the settings button and the 30 kritis, each running its command", () => {
    const { api } = recordingApi();
    const container = document.createElement("div");
    container.append("old");
    renderMusicPanel(api, container);
    const panel = container.querySelector(".cn-panel") as HTMLElement;
    expect(container.childNodes).toHaveLength(1);
    expect(panel.querySelector(".cn-panel-intro")?.textContent).toBe(
      "Write a ```carnatic block for a live swara/tala grid. Insert a starter, or transcribe audio:",
    );
    const groups = [...panel.querySelectorAll<HTMLButtonElement>(".cn-panel-group")];
    expect(groups.map((group) => group.textContent)).toEqual([
      "▸ 📝 Compose", "▸ 🎙 Transcribe", "▸ 🎓 Practice", "▸ 🪕 Hindustani", "▸ 📚 Reference & library",
    ]);
    expect([...panel.querySelectorAll<HTMLElement>(".cn-panel-groupbody")].every((body) => body.hidden)).toBe(true);
    groups[0]?.click();
    expect(groups[0]?.querySelector(".cn-panel-caret")?.textContent).toBe("▾");
    expect((groups[0]?.nextElementSibling as HTMLElement).hidden).toBe(false);
    groups[0]?.click();
    expect(groups[0]?.querySelector(".cn-panel-caret")?.textContent).toBe("▸");

    const loose = [...panel.children].filter((child) => child.classList.contains("cn-panel-btn"));
    expect(loose.map((button) => button.textContent)).toEqual(["⚙  Settings & packages"]);
    (loose[0] as HTMLButtonElement).click();
    expect(api.runCommand).toHaveBeenLastCalledWith("carnatic.settings");
    (panel.querySelector(".cn-panel-groupbody .cn-panel-btn:nth-child(2)") as HTMLButtonElement).click();
    expect(api.runCommand).toHaveBeenLastCalledWith("carnatic.insert.sarali");

    const kritis = [...panel.querySelectorAll<HTMLButtonElement>(".cn-panel-list .cn-panel-kriti")];
    expect(kritis).toHaveLength(30);
    const vatapi = kritis.find((kriti) => kriti.querySelector(".cn-panel-kname")?.textContent === "Vatapi Ganapatim");
    expect(vatapi?.querySelector(".cn-panel-kmeta")?.textContent).toBe("Hamsadhwani · Dikshitar");
    vatapi?.click();
    expect(api.runCommand).toHaveBeenLastCalledWith("tpl.kriti.vatapi-ganapatim");
  });
});
