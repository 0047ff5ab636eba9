// How much the caches of notation lines may hold. The editor reads the whole
// note again on every keystroke and caches what each line gave, keyed by the
// line; typing into a long line makes a new long key every time.

/** The bound of each line cache, in bytes as its entries are counted. */
export const lineCacheBytes = 4 * 1024 * 1024;

/**
 * What one cell of a tokenized line costs: a small record and its slot in the
 * array (about 60 bytes measured in V8), rounded up.
 */
export const cellBytes = 80;
