// Every text of the sound engine that a user reads.

/** Status texts of the drone clips. */
export const soundTexts = {
  /** The picked recording could not be read from disk; the back end's error follows. */
  customUnreadable: "could not read that recording: ",
  /** The picked recording was read but is no audio the web view can decode. */
  customUndecodable: "could not decode that recording — choose a WAV, FLAC, Ogg or MP3 file",
  /** No drone clip could be made at all. */
  audioUnavailable: "audio unavailable",
} as const;
