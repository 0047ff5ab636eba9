// The start page: shows that the page runs and reaches the back end. It
// collects the pending file, listens for the four events and lists them.

import { EVENTS, errorText, invoke, listen } from "../ipc";
import { strings } from "./strings";

function byId(id: string): HTMLElement {
  const element = document.getElementById(id);
  if (!element) {
    throw new Error(`missing element #${id}`);
  }
  return element;
}

/** Sets the one status line. */
export function setStatus(text: string): void {
  byId("status").textContent = text;
}

function show(id: string, text: string): void {
  byId(id).textContent = text;
  // Lets a smoke run of the window see what the page shows.
  console.info(`orlumi #${id}: ${text}`);
}

function logEvent(name: string, payload: unknown): void {
  const item = document.createElement("li");
  item.textContent = strings.event(name, typeof payload === "string" ? payload : "");
  byId("events").append(item);
  console.info(`orlumi event ${item.textContent}`);
}

/** Runs once when the page loads. */
export async function start(): Promise<void> {
  byId("tagline").textContent = strings.tagline;
  byId("transport").textContent = "webkit" in globalThis ? strings.transportWindow : strings.transportBridge;
  show("pathbar", strings.noFile);
  try {
    for (const event of Object.values(EVENTS)) {
      await listen(event, (payload) => {
        logEvent(event, payload);
        if (event === EVENTS.openFile && typeof payload === "string" && payload) {
          show("pathbar", strings.pending(payload));
        }
      });
    }
    const pending = await invoke<string | null>("take_pending_open");
    if (pending) {
      show("pathbar", strings.pending(pending));
    }
    setStatus(strings.connected);
    console.info(`orlumi status: ${strings.connected}`);
  } catch (error) {
    setStatus(strings.backEndError(errorText(error)));
  }
}
