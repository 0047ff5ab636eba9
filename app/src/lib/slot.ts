// A value that the start-up sets once and the rest of the page reads.

/** A slot for one value: reading it before it is set is a fault of the page. */
export interface Slot<T> {
  get(): T;
  set(value: T): void;
}

/** An empty slot; `what` names its value in the error of an early read. */
export function createSlot<T>(what: string): Slot<T> {
  let value: T | undefined;
  let filled = false;
  return {
    get() {
      if (!filled) {
        throw new Error(`${what} is not created yet`);
      }
      return value as T;
    },
    set(next) {
      value = next;
      filled = true;
    },
  };
}
