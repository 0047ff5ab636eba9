// Builds the interface into a distribution folder (default: dist): the page
// index.html, the module script and style sheet under /assets/ with content
// hashes in their names, the on-demand chunks, the analysis worker, the
// microphone's capture processor, and the synthesised tanpura under
// /tambura/. The desktop build embeds every file of that folder.
//
// Besides the page's script, every entry below is a chunk that the page
// fetches only when something first imports it (`import()`), so that the
// notes editor starts without it; code they share with the page goes to
// shared chunks.
//
//   node scripts/build.mjs [OUTDIR]

import { createHash } from "node:crypto";
import { copyFileSync, existsSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import * as esbuild from "esbuild";
import { TANPURA_FILE, synthesizeTanpura } from "./tanpura.mjs";

const appDir = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const outDir = resolve(process.cwd(), process.argv[2] ?? "dist");

rmSync(outDir, { recursive: true, force: true });
mkdirSync(join(outDir, "assets"), { recursive: true });

// The Emacs key map registers its keys and commands in top-level calls it
// marks as free of side effects, so the minifier would drop them and leave the
// key map doing nothing. Those two registrations keep their effect here.
const keepEmacsRegistrations = {
  name: "keep-emacs-registrations",
  setup(build) {
    build.onLoad({ filter: /[\\/]@replit[\\/]codemirror-emacs[\\/]dist[\\/]index\.js$/ }, (args) => ({
      contents: readFileSync(args.path, "utf8").replace(/\/\*@__PURE__\*\/(?=EmacsHandler\.(bindKey|addCommands)\()/g, ""),
      loader: "js",
    }));
  },
};

const result = await esbuild.build({
  absWorkingDir: appDir,
  entryPoints: {
    index: "src/main.ts",
    // The music studio, loaded on first use through src/plugins/studio.
    studio: "src/studio/index.ts",
  },
  outdir: join(outDir, "assets"),
  entryNames: "[name]-[hash]",
  chunkNames: "[name]-[hash]",
  assetNames: "[name]-[hash]",
  bundle: true,
  splitting: true,
  format: "esm",
  target: ["es2022"],
  minify: true,
  sourcemap: false,
  legalComments: "none",
  metafile: true,
  logLevel: "warning",
  plugins: [keepEmacsRegistrations],
  loader: { ".png": "file", ".woff": "file", ".woff2": "file", ".ttf": "file" },
});

// A script of its own under a fixed name in /assets/, which the page loads
// on demand by that name.
function buildFixedScript(name, entry, format) {
  return esbuild.build({
    absWorkingDir: appDir,
    entryPoints: { [name]: entry },
    outdir: join(outDir, "assets"),
    bundle: true,
    format,
    target: ["es2022"],
    minify: true,
    sourcemap: false,
    legalComments: "none",
    logLevel: "warning",
  });
}

// The analysis worker: a classic script (analysis/client.ts).
await buildFixedScript("analysis-worker", "src/studio/analysis/worker.ts", "iife");
// The microphone capture's audio-thread processor: a module, which the
// page's audio context loads (studio/audio-input).
await buildFixedScript("capture-worklet", "src/studio/audio-input/capture-worklet.ts", "esm");

// KaTeX's style sheet under a fixed name, linked by the page the first time
// a note shows a formula (shell/preview/maths.ts), with its fonts in the one
// format every engine we run in reads (woff2): the older formats would only
// add a megabyte to the program.
const woff2Only = {
  name: "katex-woff2-only",
  setup(build) {
    build.onLoad({ filter: /[\\/]katex[\\/]dist[\\/]katex\.min\.css$/ }, (args) => ({
      contents: readFileSync(args.path, "utf8").replace(/,url\([^)]*\.woff\) format\("woff"\),url\([^)]*\.ttf\) format\("truetype"\)/g, ""),
      loader: "css",
    }));
  },
};
await esbuild.build({
  absWorkingDir: appDir,
  entryPoints: { katex: "node_modules/katex/dist/katex.min.css" },
  outdir: join(outDir, "assets"),
  assetNames: "[name]-[hash]",
  bundle: true,
  minify: true,
  loader: { ".woff2": "file" },
  logLevel: "warning",
  plugins: [woff2Only],
});

// The page names the entry script and its style sheet by their hashed names.
let script;
let style;
for (const [file, output] of Object.entries(result.metafile.outputs)) {
  if (output.entryPoint === "src/main.ts") {
    script = file;
    style = output.cssBundle;
  }
}
if (!script || !style) {
  throw new Error("the build produced no entry script or style sheet");
}
const webPath = (file) => "/" + relative(outDir, resolve(appDir, file)).split("\\").join("/");
const page = readFileSync(join(appDir, "index.html"), "utf8")
  .replace("%SCRIPT%", webPath(script))
  .replace("%STYLE%", webPath(style));
writeFileSync(join(outDir, "index.html"), page);

// The drone takes a few seconds to render: reuse the last one while the
// synthesis script is unchanged.
const synthesis = readFileSync(join(appDir, "scripts", "tanpura.mjs"));
const key = createHash("sha256").update(synthesis).digest("hex").slice(0, 16);
const cacheDir = join(appDir, "node_modules", ".cache", "orlumi-tanpura");
const cached = join(cacheDir, `${key}.wav`);
if (!existsSync(cached)) {
  mkdirSync(cacheDir, { recursive: true });
  const partial = `${cached}.${process.pid}.tmp`;
  writeFileSync(partial, synthesizeTanpura());
  // Another build may have finished the same file meanwhile; either copy is the same.
  renameSync(partial, cached);
}
mkdirSync(join(outDir, "tambura"), { recursive: true });
copyFileSync(cached, join(outDir, "tambura", TANPURA_FILE));
