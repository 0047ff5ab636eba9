// The page's one locale-aware comparison of names and titles.

const collator = new Intl.Collator();

/** Compares two texts in the user's locale. */
export const compareText = (a: string, b: string): number => collator.compare(a, b);
