import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { checkBoundaries } from "../../scripts/check-boundaries.mjs";

const folders: string[] = [];
afterEach(() => {
  for (const folder of folders.splice(0)) {
    rmSync(folder, { recursive: true, force: true });
  }
});

const PURE_CONFIG = JSON.stringify({
  compilerOptions: { target: "ES2022", module: "ESNext", moduleResolution: "Bundler", lib: ["ES2022"], types: [], strict: true, noEmit: true },
  include: ["src/lib/**/*.ts", "src/**/model.ts"],
});

/** An app folder with a pure configuration and the given sources under src/. */
function app(sources: Record<string, string>): string {
  const folder = mkdtempSync(join(tmpdir(), "orlumi-boundaries-"));
  folders.push(folder);
  const files: Record<string, string> = {
    "tsconfig.pure.json": PURE_CONFIG,
    "src/backend/commands.ts": "export interface CommandTable {\n  list_vault: { args: { root: string }; result: null };\n}\n",
    "src/backend/index.ts": 'export type * from "./commands";\n',
    "src/studio/index.ts": "export const studio = 1;\n",
    ...Object.fromEntries(Object.entries(sources).map(([path, text]) => [`src/${path}`, text])),
  };
  for (const [path, text] of Object.entries(files)) {
    mkdirSync(dirname(join(folder, path)), { recursive: true });
    writeFileSync(join(folder, path), text);
  }
  return folder;
}

// Each case builds a small TypeScript program; the machine may be busy.
describe("checkBoundaries", { timeout: 60_000 }, () => {
  it("finds nothing in code that keeps them", () => {
    const folder = app({
      "lib/fold.ts": "export const fold = (text: string) => text.toLowerCase();\n",
      "lib/index.ts": 'export * from "./fold";\n',
      "shell/palette/model.ts": 'import { fold } from "../../lib";\nexport const rows = (q: string) => [fold(q)];\n',
      "shell/palette/view.ts": 'import { rows } from "./model";\nexport const draw = () => document.title + rows("x");\n',
      "shell/palette/index.ts": 'export * from "./view";\n',
      "shell/index.ts":
        'import { draw } from "./palette";\nimport type { studio } from "../studio";\n' +
        'export const start = (): Promise<typeof studio> => { draw(); return import("../studio").then((m) => m.studio); };\n',
    });
    expect(checkBoundaries(folder)).toEqual([]);
  });

  it("names each breach with its file and line", () => {
    const folder = app({
      "shell/documents/model.ts": 'import "@codemirror/view";\nimport { bar } from "./bar";\nexport const shown = () => bar();\n',
      "shell/documents/bar.ts": "export const bar = () => document.title;\n",
      "shell/documents/notes.ts": "export const openNote = () => undefined;\n",
      "shell/documents/index.ts": 'export * from "./notes";\n',
      "shell/palette/view.ts":
        'import { openNote } from "../documents/notes";\nimport { studio } from "../../studio";\n' +
        'export const run = () => [openNote(), studio, "list_vault", `plugin:dialog|open`];\n',
    });
    const problems = checkBoundaries(folder);
    expect(problems).toEqual(
      expect.arrayContaining([
        'src/shell/palette/view.ts:3: names the back-end command "list_vault"; call its function from src/backend instead',
        'src/shell/palette/view.ts:3: names the back-end command "plugin:dialog|open"; call its function from src/backend instead',
        "src/shell/palette/view.ts:1: reaches into shell/documents/ (shell/documents/notes.ts); import its index.ts or model.ts",
        "src/shell/palette/view.ts:2: imports the studio statically; the studio is its own chunk, load it with import()",
        'src/shell/documents/model.ts:1: a pure module imports "@codemirror/view", which may need the DOM',
      ]),
    );
    expect(problems.find((problem) => problem.startsWith("src/shell/documents/bar.ts:1:"))).toMatch(
      /Cannot find name 'document'.*\(imported by the pure src\/shell\/documents\/model\.ts\)$/,
    );
  });

  it("refuses a reference directive, which would lend the DOM to every pure module", () => {
    const folder = app({ "lib/page.ts": '/// <reference lib="dom" />\nexport const title = () => document.title;\n' });
    expect(checkBoundaries(folder)).toEqual(['src/lib/page.ts: a pure module pulls in "dom" by a reference directive']);
  });
});
