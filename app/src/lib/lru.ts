// A cache of the most recently used entries, bounded by the bytes they hold
// rather than by their count: a cache keyed by whole lines of text must stay
// small whether the lines are short or 10 KB long.

/** A least-recently-used cache whose entries together hold at most `limit` bytes (as estimated). */
export interface ByteLru<V> {
  /** The value of a key, now the most recently used; undefined when it is not held. */
  get(key: string): V | undefined;
  /**
   * Holds a value whose own size is `valueBytes` (the key's size is added),
   * dropping the least recently used entries until the bound is kept. A value
   * larger than the whole bound is not held.
   */
  set(key: string, value: V, valueBytes: number): void;
  /** Drops every entry. */
  clear(): void;
  /** Entries held. */
  readonly size: number;
  /** Bytes held by the entries, as estimated: keys at two bytes a character, values as given. */
  readonly bytes: number;
  /** The bound on `bytes`. */
  readonly limit: number;
}

/** What an entry costs besides its key's characters and its value: the map's slot and the record. */
const entryOverhead = 64;

/** An empty cache that holds at most `limit` bytes. */
export function createByteLru<V>(limit: number): ByteLru<V> {
  // A Map keeps insertion order: the first entry is the least recently used.
  const entries = new Map<string, { value: V; bytes: number }>();
  let held = 0;
  const drop = (key: string): void => {
    const entry = entries.get(key);
    if (entry !== undefined) {
      entries.delete(key);
      held -= entry.bytes;
    }
  };
  return {
    get(key) {
      const entry = entries.get(key);
      if (entry === undefined) {
        return undefined;
      }
      entries.delete(key);
      entries.set(key, entry);
      return entry.value;
    },
    set(key, value, valueBytes) {
      drop(key);
      const bytes = key.length * 2 + Math.max(0, valueBytes) + entryOverhead;
      if (!(bytes <= limit)) {
        return;
      }
      for (const oldest of entries.keys()) {
        if (held + bytes <= limit) {
          break;
        }
        drop(oldest);
      }
      entries.set(key, { value, bytes });
      held += bytes;
    },
    clear() {
      entries.clear();
      held = 0;
    },
    get size() {
      return entries.size;
    },
    get bytes() {
      return held;
    },
    limit,
  };
}
