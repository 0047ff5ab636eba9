// Asking the back end directly, in a process of its own, what a file holds:
// an envelope is opened with its password by `orlumi-bridge --stdio`, which
// shares no state with the bridge that serves the page under test.

import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { bridgePath } from "./bridge";

/** Runs one command through a fresh `orlumi-bridge --stdio`; answers its envelope {ok, value | error}. */
export async function commandInFreshBackEnd(cmd: string, args: Record<string, unknown>): Promise<{ ok: boolean; value?: unknown; error?: string }> {
  const child = spawn(bridgePath(), ["--stdio"], { stdio: ["pipe", "pipe", "pipe"] });
  try {
    const lines = createInterface({ input: child.stdout });
    const answer = new Promise<string>((resolve, reject) => {
      lines.on("line", (line) => {
        if (line.includes('"id":1')) {
          resolve(line);
        }
      });
      child.once("exit", (code) => reject(new Error(`orlumi-bridge --stdio exited (${code})`)));
    });
    child.stdin.write(`${JSON.stringify({ id: 1, cmd, args })}\n`);
    const parsed = JSON.parse(await answer) as { ok: boolean; value?: unknown; error?: string };
    return parsed;
  } finally {
    child.kill();
  }
}

/** The text a protected note's envelope holds, opened with its password by a back end of its own. */
export async function openedEnvelope(path: string, password: string): Promise<string> {
  const answer = await commandInFreshBackEnd("note_unlock", { path, password });
  if (!answer.ok) {
    throw new Error(`note_unlock failed: ${answer.error}`);
  }
  return answer.value as string;
}
