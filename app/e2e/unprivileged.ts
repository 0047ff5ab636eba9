// The bridge for a test of what a user may not do. The tests may run as root, whom no permission bit stops: then
// the bridge runs as the user "nobody", through the test build's launcher, which reaches the bridge wherever the
// checkout lies (a folder of root's, mode 700, included), and the test's folder is handed over to that user.

import { spawnSync } from "node:child_process";
import { lchownSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { bridgePath, unprivilegedBridgePath } from "./bridge";

const NOBODY = 65534;
/** The launcher's status when no switch of user is possible here (testing/include/orlumi/testing/unprivileged.hpp). */
const CANNOT_SWITCH_USER = 126;

/** Gives a folder and everything below it to the user nobody (links themselves, not their targets). */
function handOver(path: string): void {
  lchownSync(path, NOBODY, NOBODY);
  for (const entry of readdirSync(path, { withFileTypes: true })) {
    if (entry.isDirectory()) handOver(join(path, entry.name));
    else lchownSync(join(path, entry.name), NOBODY, NOBODY);
  }
}

/**
 * The executable to start as the bridge of a user whom file permissions bind, with `folder` (the workspace, its
 * files written) given to that user; or why there is none here, for the test to skip. The launcher is tried first:
 * where the user exists but cannot start the bridge, this throws with what the launcher said, so the test fails
 * saying why instead of skipping.
 */
export function unprivilegedBridge(folder: string): { executable: string } | { skip: string } {
  if (process.getuid?.() !== 0) return { executable: bridgePath() };
  const launcher = unprivilegedBridgePath();
  // With its input at its end at once, the bridge starts and ends.
  const tried = spawnSync(launcher, ["--stdio"], { input: "", encoding: "utf8" });
  const said = `${tried.error?.message ?? ""}${tried.stderr ?? ""}`.trim();
  if (tried.status === CANNOT_SWITCH_USER) return { skip: said };
  if (tried.status !== 0) {
    throw new Error(`the bridge did not start as the user nobody (exit status ${tried.status}): ${said}`);
  }
  handOver(folder);
  return { executable: launcher };
}
