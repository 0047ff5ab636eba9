// Long work of a render in slices: the page's other tasks (a key, a click, a
// newer render) get a turn about every 12 ms, so a long note's first render
// never holds the window for seconds at a time.

/** How long one slice of work runs before the page gets a turn. */
const SLICE_MS = 12;

/** Lets the page's waiting tasks run, without the delay of a timer. */
function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

/**
 * Runs `work` on each item in order, giving the page a turn between slices.
 * False when it stopped because `current` said the work is no longer wanted.
 */
export async function inSlices<T>(items: Iterable<T>, work: (item: T) => void, current: () => boolean): Promise<boolean> {
  let sliceStart = performance.now();
  for (const item of items) {
    if (performance.now() - sliceStart > SLICE_MS) {
      await nextTask();
      if (!current()) {
        return false;
      }
      sliceStart = performance.now();
    }
    work(item);
  }
  return true;
}
