// The back end as the rest of the page sees it: one typed function per
// command, the native dialogs, the events, the window, channels for streamed
// answers, and the records they carry. Only this folder touches the
// transport or spells a command's name. Pure modules import ./records
// directly, since this surface also brings the transport, which needs the
// page.

export * from "./commands";
export * from "./dialogs";
export * from "./events";
export * from "./window";
export type * from "./records";
export { Channel, channel, errorText, type UnlistenFn } from "./ipc";
