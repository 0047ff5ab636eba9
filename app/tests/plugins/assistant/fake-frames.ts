// A frame clock the test drives: frames come only when it says so.

import type { FrameClock } from "../../../src/plugins/assistant/model";

/** A clock whose frames run on `frame()`; `asked` counts the frames waited for. */
export function fakeFrames() {
  const callbacks = new Map<number, () => void>();
  let handles = 0;
  const clock: FrameClock = {
    request(callback) {
      handles += 1;
      callbacks.set(handles, callback);
      return handles;
    },
    cancel(handle) {
      callbacks.delete(handle);
    },
  };
  return {
    clock,
    /** Runs the callbacks of one frame. */
    frame() {
      const due = [...callbacks.values()];
      callbacks.clear();
      due.forEach((callback) => callback());
    },
    /** How many callbacks wait for the next frame. */
    get asked() {
      return callbacks.size;
    },
  };
}
