// The batch transcription's pure rules: a note's name from a recording's
// file name, the next free name among those taken, and the error report.

/** A recording's file name made into a note's stem: extension dropped, odd characters folded to "_". */
export function noteStemOf(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  const bare = dot >= 0 ? fileName.slice(0, dot) : fileName;
  const stem = bare.replace(/[^A-Za-z0-9_ -]+/g, "_").trim();
  return stem === "" ? "transcription" : stem;
}

/** The names a batch may not use: lower-cased relative paths, grown by every name it chooses. */
export type TakenNames = Set<string>;

/** The taken set of a listing's relative paths. */
export function takenNamesOf(rels: readonly string[]): TakenNames {
  return new Set(rels.map((rel) => rel.toLowerCase()));
}

/**
 * The stem itself, or the first of "stem (2)", "stem (3)", … whose note is
 * neither taken nor said to exist by `exists` (the file on disk, asked just
 * before writing); the chosen note is then marked as taken.
 */
export async function uniqueNoteStem(
  stem: string,
  taken: TakenNames,
  exists: (noteName: string) => Promise<boolean> = () => Promise.resolve(false),
): Promise<string> {
  for (let n = 1; ; n += 1) {
    const name = n === 1 ? stem : `${stem} (${n})`;
    const note = `${name}.md`;
    if (!taken.has(note.toLowerCase())) {
      taken.add(note.toLowerCase());
      if (!(await exists(note))) {
        return name;
      }
    }
  }
}

/** One failed file of a batch. */
export interface BatchError {
  file: string;
  msg: string;
}

/** What the error report tells besides the errors. */
export interface BatchReportContext {
  when: Date;
  platform: string;
  vault: string;
  saved: number;
  failed: number;
  total: number;
}

/** The error report a user can copy and send. */
export function batchErrorReport(context: BatchReportContext, errors: readonly BatchError[]): string {
  return [
    "Orlumi — batch transcription error report",
    `when: ${context.when.toISOString()}`,
    `platform: ${context.platform}`,
    `vault: ${context.vault}`,
    `result: ${context.saved} saved, ${context.failed} failed of ${context.total}`,
    "",
    ...errors.map((error) => `• ${error.file}\n    ${error.msg}`),
  ].join("\n");
}
