// The command palette: quick-open over the notes, command mode over the
// registry's commands.

export * from "./model";
export { closePalette, openPalette, paletteOpen, runPaletteRow, wirePalette } from "./view";
