// A turn of the event loop after every test. Tests that measure sound or run
// the score programs hold the worker with seconds of synchronous work each;
// without a turn between them the runner's own messages wait behind a whole
// file and run past its one-minute limit on a busy machine.

import { afterEach } from "vitest";

afterEach(() => new Promise<void>((resolve) => setImmediate(resolve)));
