/** The texts the start page shows. */
export const strings = {
  tagline: "Markdown notes and a music studio",
  noFile: "No file open",
  pending: (path: string) => `Pending file: ${path}`,
  connected: "connected to the back end",
  backEndError: (error: string) => `back end error: ${error}`,
  event: (name: string, payload: string) => (payload ? `${name}: ${payload}` : name),
  transportWindow: "window",
  transportBridge: "bridge",
} as const;
