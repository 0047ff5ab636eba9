// The back end's failures as the page reads them: a rejection's text, and
// what that text says of a file that is not there.

/** Turns any rejection into the text the user sees: the back end's string as is. */
export function errorText(error: unknown): string {
  if (typeof error === "string") {
    return error;
  }
  if (error instanceof Error) {
    return error.message;
  }
  return JSON.stringify(error) ?? String(error);
}

/** Whether a failure to read a file says that it does not exist (any more). */
export function isMissingFileError(text: string): boolean {
  return text.endsWith("(os error 2)");
}
