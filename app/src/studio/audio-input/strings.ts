// Every text of audio input that a user reads, in the status line.

export const audioInputTexts = {
  recordingNotSupported: "recording not supported",
  microphoneUnavailable: "microphone unavailable or denied",
  recordingAlreadyRunning: "a recording is already running — stop it first",
  noAudioRecorded: "no audio recorded",
} as const;
