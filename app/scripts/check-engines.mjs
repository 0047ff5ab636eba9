// Checks that every package of package-lock.json runs on the Node of a fresh
// Debian 12 (its `nodejs`, which set-up installs): a package whose `engines`
// field refuses that Node either breaks the tests there or warns on every
// install. Packages that only run in the page (bundled by esbuild, never
// started by Node) are named in PAGE_ONLY and may ask for more.
//
//   node scripts/check-engines.mjs [APP_DIR]    (exits 1 on a finding)

import { readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

/** The nodejs of Debian 12 (bookworm and its security updates). */
export const DEBIAN_12_NODE = "18.20.4";

/** Packages bundled into the page only; the web view runs them, not Node. */
export const PAGE_ONLY = new Map([["marked", "mermaid's Markdown parser, for labels in diagrams"]]);

/** A version's numbers; a missing or wildcard part ("x", "*") is undefined. */
function parts(version) {
  const [major, minor, patch] = version.replace(/^v/, "").split(/[-+]/)[0].split(".");
  const number = (part) => (part === undefined || part === "" || /^[xX*]$/.test(part) ? undefined : Number(part));
  return [number(major), number(minor), number(patch)];
}

function compare(a, b) {
  for (let i = 0; i < 3; i += 1) {
    if (a[i] !== b[i]) {
      return a[i] - b[i];
    }
  }
  return 0;
}

/** The lowest version above every version that PARTIAL ("18", "18.2") stands for. */
function pastPartial([major, minor]) {
  return minor === undefined ? [major + 1, 0, 0] : [major, minor + 1, 0];
}

/** Whether one comparator (">=18", "^20.19.0", "18.x", ...) admits VERSION. */
function comparatorAdmits(operator, operand, version) {
  const partial = parts(operand);
  if (partial[0] === undefined) {
    return true;
  }
  const exact = partial.every((part) => part !== undefined);
  const lower = partial.map((part) => part ?? 0);
  const atLeast = compare(version, lower) >= 0;
  switch (operator) {
    case ">=":
      return atLeast;
    case ">":
      return exact ? compare(version, lower) > 0 : compare(version, pastPartial(partial)) >= 0;
    case "<":
      return compare(version, lower) < 0;
    case "<=":
      return exact ? compare(version, lower) <= 0 : compare(version, pastPartial(partial)) < 0;
    case "~":
    case "~>":
      return atLeast && compare(version, pastPartial(partial)) < 0;
    case "^": {
      const [major, minor, patch] = partial;
      let upper;
      if (major > 0 || minor === undefined) {
        upper = [major + 1, 0, 0];
      } else if (minor > 0 || patch === undefined) {
        upper = [0, minor + 1, 0];
      } else {
        upper = [0, 0, patch + 1];
      }
      return atLeast && compare(version, upper) < 0;
    }
    default:
      return exact ? compare(version, lower) === 0 : atLeast && compare(version, pastPartial(partial)) < 0;
  }
}

/** Whether an npm `engines.node` range admits VERSION ("18.20.4"). */
export function admits(range, version) {
  const target = parts(version);
  return range.split("||").some((set) => {
    const hyphen = set.trim().match(/^(\S+)\s+-\s+(\S+)$/);
    const comparators = hyphen
      ? [`>=${hyphen[1]}`, `<=${hyphen[2]}`]
      : set.replace(/(>=|<=|>|<|=|\^|~>?)\s+/g, "$1").trim().split(/\s+/).filter(Boolean);
    return comparators.every((comparator) => {
      const [, operator = "", operand] = comparator.match(/^(>=|<=|>|<|=|\^|~>?)?(.*)$/);
      return comparatorAdmits(operator, operand, target);
    });
  });
}

/** The packages of a lock file (its parsed JSON) whose engines refuse Node VERSION, but those in PAGE_ONLY. */
export function refusing(lock, version = DEBIAN_12_NODE) {
  return Object.entries(lock.packages ?? {}).flatMap(([path, entry]) => {
    const range = entry.engines?.node;
    const name = path.slice(path.lastIndexOf("node_modules/") + "node_modules/".length);
    if (path === "" || range === undefined || PAGE_ONLY.has(name) || admits(range, version)) {
      return [];
    }
    return [`${name}@${entry.version} needs Node ${range}`];
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const appDir = resolve(process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), ".."));
  const problems = refusing(JSON.parse(readFileSync(join(appDir, "package-lock.json"), "utf8")));
  for (const problem of problems) {
    console.error(problem);
  }
  if (problems.length > 0) {
    console.error(`engines: ${problems.length} package(s) refuse Debian 12's Node ${DEBIAN_12_NODE}`);
    process.exit(1);
  }
  console.log(`engines: every package of the lock runs on Debian 12's Node ${DEBIAN_12_NODE}`);
}
