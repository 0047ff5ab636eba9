// The events the back end sends to the page, with their payloads.

import { listen as listenRaw, type UnlistenFn } from "./ipc";

/** Each event and what it carries. */
export interface EventTable {
  /** A note the system asks the running program to open: its path. */
  "open-file": string;
  /** The application menu's About item. */
  "menu:about": null;
  /** The application menu's Settings item. */
  "menu:settings": null;
  /** The application menu's Help item. */
  "menu:help": null;
  /**
   * Quit, or the window's close: the page settles its unsaved notes and then
   * closes the window itself (`closeWindow`).
   */
  "close-requested": null;
}

/** The name of an event. */
export type EventName = keyof EventTable;

/** The event names by what they mean. */
export const EVENTS = {
  openFile: "open-file",
  menuAbout: "menu:about",
  menuSettings: "menu:settings",
  menuHelp: "menu:help",
  closeRequested: "close-requested",
} as const satisfies Record<string, EventName>;

/** Listens for an event; resolves with the function that stops listening. */
export function listen<E extends EventName>(event: E, handler: (payload: EventTable[E]) => void): Promise<UnlistenFn> {
  return listenRaw(event, handler);
}
