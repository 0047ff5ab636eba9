// A streamed reply's pieces, handed on once per frame. The back end can send
// thousands of pieces a second; drawing each one (an editor change, a
// bubble's text, a scroll) costs more the longer the reply grows, so the
// pieces that arrive between two frames are joined and drawn once.

/** Runs a callback before the next frame is drawn: the page's `requestAnimationFrame`. */
export interface FrameClock {
  request(callback: () => void): number;
  cancel(handle: number): void;
}

/** The pieces waiting for the next frame. */
export interface FrameBatch {
  /** Adds a piece; the first one after a frame asks for the next frame. Empty pieces are no text and are dropped. */
  add(piece: string): void;
  /** Hands on what waits now, without waiting for the frame (the stream has ended); nothing when nothing waits. */
  flush(): void;
  /** Drops what waits, and the frame asked for. */
  drop(): void;
}

/** Gathers pieces and hands them to `apply` joined, once per frame of `clock`. */
export function frameBatch(clock: FrameClock, apply: (text: string) => void): FrameBatch {
  let waiting: string[] = [];
  let frame: number | null = null;
  const cancelFrame = (): void => {
    if (frame !== null) {
      clock.cancel(frame);
      frame = null;
    }
  };
  const flush = (): void => {
    cancelFrame();
    if (waiting.length === 0) {
      return;
    }
    const text = waiting.join("");
    waiting = [];
    apply(text);
  };
  return {
    add(piece) {
      if (piece === "") {
        return;
      }
      waiting.push(piece);
      frame ??= clock.request(() => {
        frame = null;
        flush();
      });
    },
    flush,
    drop() {
      cancelFrame();
      waiting = [];
    },
  };
}
