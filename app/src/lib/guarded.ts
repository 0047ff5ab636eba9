// Running callbacks of other code so that one that fails cannot stop the caller.

/**
 * Calls `call`; a throw, or a rejection of the promise it returns, goes to
 * the console with `context` in front of the error, and goes no further.
 */
export function runGuarded(call: () => unknown, ...context: unknown[]): void {
  try {
    const result = call();
    if (result instanceof Promise) {
      result.catch((error: unknown) => console.error(...context, error));
    }
  } catch (error) {
    console.error(...context, error);
  }
}
