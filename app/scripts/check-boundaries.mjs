// Checks the interface's boundaries, which the compiler alone does not hold:
//
// - Only src/backend/ names the back end's commands: a string equal to a
//   command of backend/commands.ts's `CommandTable`, or a "plugin:" call,
//   anywhere else in src/ is refused.
// - Pure modules (tsconfig.pure.json and everything they import) pass the
//   type check without the DOM library, import no package outside
//   PURE_PACKAGES, and pull in no library by a reference directive.
// - A feature (src/<name>/, src/shell/<name>/, src/plugins/<name>/) is
//   entered through its index.ts, or model.ts for its pure surface;
//   backend/records.ts is the backend's pure surface.
// - The studio is its own chunk: outside src/studio/ it is only imported
//   with import() or for its types.
//
//   node scripts/check-boundaries.mjs [APP_DIR]    (exits 1 on a finding)

import { readdirSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";

/** Packages a pure module may import: none of them needs the DOM. */
export const PURE_PACKAGES = ["@codemirror/state"];

const toPosix = (path) => path.split(sep).join("/");

function sourceFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) {
      return sourceFiles(path);
    }
    return /\.tsx?$/.test(entry.name) && !entry.name.endsWith(".d.ts") ? [path] : [];
  });
}

function parse(path) {
  return ts.createSourceFile(path, ts.sys.readFile(path) ?? "", ts.ScriptTarget.ES2022, true);
}

function lineOf(file, node) {
  return file.getLineAndCharacterOfPosition(node.getStart(file)).line + 1;
}

/** The names of the back end's commands, read from the command table. */
function commandNames(srcDir) {
  const file = parse(join(srcDir, "backend", "commands.ts"));
  const names = new Set();
  ts.forEachChild(file, (node) => {
    if (ts.isInterfaceDeclaration(node) && node.name.text === "CommandTable") {
      for (const member of node.members) {
        if (member.name && (ts.isIdentifier(member.name) || ts.isStringLiteral(member.name))) {
          names.add(member.name.text);
        }
      }
    }
  });
  if (names.size === 0) {
    throw new Error("no CommandTable in src/backend/commands.ts");
  }
  return names;
}

/** Every import of a file: the specifier, its line, and whether it is dynamic or for types only. */
function importsOf(file) {
  const found = [];
  const visit = (node) => {
    if ((ts.isImportDeclaration(node) || ts.isExportDeclaration(node)) && node.moduleSpecifier && ts.isStringLiteral(node.moduleSpecifier)) {
      const typeOnly = ts.isImportDeclaration(node) ? Boolean(node.importClause?.isTypeOnly) : node.isTypeOnly;
      found.push({ specifier: node.moduleSpecifier.text, line: lineOf(file, node), typeOnly, dynamic: false });
    } else if (ts.isCallExpression(node) && node.expression.kind === ts.SyntaxKind.ImportKeyword) {
      const [argument] = node.arguments;
      if (argument && ts.isStringLiteralLike(argument)) {
        found.push({ specifier: argument.text, line: lineOf(file, node), typeOnly: false, dynamic: true });
      }
    } else if (ts.isImportTypeNode(node) && ts.isLiteralTypeNode(node.argument) && ts.isStringLiteral(node.argument.literal)) {
      found.push({ specifier: node.argument.literal.text, line: lineOf(file, node), typeOnly: true, dynamic: false });
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
  return found;
}

/** The file a relative specifier names, or null when it names none. */
function resolveLocal(fromFile, specifier) {
  const base = resolve(dirname(fromFile), specifier);
  return [`${base}.ts`, join(base, "index.ts"), base].find((candidate) => ts.sys.fileExists(candidate)) ?? null;
}

/** The feature a file of src/ belongs to: "shell/editor", "backend", "shell" for shell/index.ts, "" for src/main.ts. */
function featureOf(relPath) {
  const parts = relPath.split("/");
  if ((parts[0] === "shell" || parts[0] === "plugins") && parts.length >= 3) {
    return `${parts[0]}/${parts[1]}`;
  }
  return parts.length >= 2 ? parts[0] : "";
}

function isEntry(feature, relPath) {
  return relPath === `${feature}/index.ts` || relPath === `${feature}/model.ts` || relPath === "backend/records.ts";
}

function stringsOf(file) {
  const found = [];
  const visit = (node) => {
    if (ts.isStringLiteralLike(node) || ts.isTemplateHead(node) || ts.isTemplateMiddle(node) || ts.isTemplateTail(node)) {
      found.push({ text: node.text, line: lineOf(file, node) });
    }
    ts.forEachChild(node, visit);
  };
  visit(file);
  return found;
}

/** The pure modules' program: what tsconfig.pure.json names, and everything it imports. */
function pureProgram(appDir) {
  const configPath = join(appDir, "tsconfig.pure.json");
  const read = ts.readConfigFile(configPath, ts.sys.readFile);
  if (read.error) {
    throw new Error(ts.flattenDiagnosticMessageText(read.error.messageText, "\n"));
  }
  const config = ts.parseJsonConfigFileContent(read.config, ts.sys, appDir, undefined, configPath);
  return ts.createProgram({ rootNames: config.fileNames, options: { ...config.options, noEmit: true } });
}

/** Every finding, as "file:line: text"; empty when the boundaries hold. */
export function checkBoundaries(appDir) {
  const srcDir = join(appDir, "src");
  const rel = (path) => toPosix(relative(srcDir, path));
  const shown = (path) => toPosix(relative(appDir, path));
  const problems = [];

  // Commands named outside the backend.
  const commands = commandNames(srcDir);
  const files = sourceFiles(srcDir);
  for (const path of files) {
    if (rel(path).startsWith("backend/")) {
      continue;
    }
    const file = parse(path);
    for (const { text, line } of stringsOf(file)) {
      if (commands.has(text) || text.startsWith("plugin:")) {
        problems.push(`${shown(path)}:${line}: names the back-end command "${text}"; call its function from src/backend instead`);
      }
    }
  }

  // Features entered through their index, the studio only on demand.
  for (const path of files) {
    const from = rel(path);
    const file = parse(path);
    for (const { specifier, line, typeOnly, dynamic } of importsOf(file)) {
      if (!specifier.startsWith(".")) {
        continue;
      }
      const target = resolveLocal(path, specifier);
      if (!target || !target.startsWith(srcDir + sep)) {
        continue;
      }
      const to = rel(target);
      const feature = featureOf(to);
      if (feature === featureOf(from) || feature === "") {
        continue;
      }
      if (feature === "studio" && !dynamic && !typeOnly) {
        problems.push(`${shown(path)}:${line}: imports the studio statically; the studio is its own chunk, load it with import()`);
      } else if (!isEntry(feature, to)) {
        problems.push(`${shown(path)}:${line}: reaches into ${feature}/ (${to}); import its index.ts or model.ts`);
      }
    }
  }

  // Pure modules.
  const program = pureProgram(appDir);
  const pure = program.getSourceFiles().filter((file) => !file.isDeclarationFile && file.fileName.startsWith(toPosix(srcDir) + "/"));
  const importers = new Map();
  for (const file of pure) {
    for (const reference of [...file.libReferenceDirectives, ...file.typeReferenceDirectives]) {
      problems.push(`${shown(file.fileName)}: a pure module pulls in "${reference.fileName}" by a reference directive`);
    }
    for (const { specifier, line } of importsOf(file)) {
      if (specifier.startsWith(".")) {
        const target = resolveLocal(file.fileName, specifier);
        if (target) {
          importers.set(toPosix(target), [...(importers.get(toPosix(target)) ?? []), shown(file.fileName)]);
        }
      } else if (!PURE_PACKAGES.some((name) => specifier === name || specifier.startsWith(`${name}/`))) {
        problems.push(`${shown(file.fileName)}:${line}: a pure module imports "${specifier}", which may need the DOM`);
      }
    }
  }
  for (const diagnostic of ts.getPreEmitDiagnostics(program)) {
    const text = ts.flattenDiagnosticMessageText(diagnostic.messageText, " ");
    if (!diagnostic.file) {
      problems.push(`tsconfig.pure.json: ${text}`);
      continue;
    }
    const line = diagnostic.file.getLineAndCharacterOfPosition(diagnostic.start ?? 0).line + 1;
    const by = importers.get(toPosix(diagnostic.file.fileName));
    const reached = by ? ` (imported by the pure ${by.join(", ")})` : "";
    problems.push(`${shown(diagnostic.file.fileName)}:${line}: ${text}${reached}`);
  }
  return problems;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const appDir = resolve(process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), ".."));
  const problems = checkBoundaries(appDir);
  for (const problem of problems) {
    console.error(problem);
  }
  if (problems.length > 0) {
    console.error(`boundaries: ${problems.length} finding(s)`);
    process.exit(1);
  }
  console.log("boundaries: commands only in src/backend, pure modules free of the DOM, features entered by their index");
}
