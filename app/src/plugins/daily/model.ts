// The daily note's name and first text. No DOM.

/** The folder of the daily notes below the workspace folder. */
export const DAILY_FOLDER = "Daily";

const twoDigits = (value: number) => String(value).padStart(2, "0");

/** A day of the local calendar as YYYY-MM-DD. */
export function localDate(day: Date): string {
  return `${String(day.getFullYear()).padStart(4, "0")}-${twoDigits(day.getMonth() + 1)}-${twoDigits(day.getDate())}`;
}

/** The text a new daily note starts with: its date as a heading, then an empty line. */
export function dailyTemplate(date: string): string {
  return `# ${date}\n\n`;
}
