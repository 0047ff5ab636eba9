import { describe, expect, it } from "vitest";
import { batchErrorReport, noteStemOf, takenNamesOf, uniqueNoteStem } from "../../../src/studio/batch/model";

describe("noteStemOf", () => {
  it.each([
    ["Live at Hall (2019).mp3", "Live at Hall _2019_"],
    ["raga – take 1.m4a", "raga _ take 1"],
    [" .mp3", "transcription"],
    ["no extension", "no extension"],
    ["a.b.c.flac", "a_b_c"],
    ["../../etc/passwd.wav", "_etc_passwd"],
  ])("%j gives %j", (file, stem) => {
    expect(noteStemOf(file)).toBe(stem);
  });
});

describe("uniqueNoteStem", () => {
  it("numbers repeated names from (2), case-blind against the listing's root names only", async () => {
    const taken = takenNamesOf(["Song.md", "sub/other.md"]);
    const names = [];
    for (const stem of ["song", "song", "song", "other"]) names.push(await uniqueNoteStem(stem, taken));
    expect(names).toEqual(["song (2)", "song (3)", "song (4)", "other"]);
  });

  it("moves past a name the listing does not know but the disk has", async () => {
    const onDisk = new Set(["song.md", "song (2).md"]);
    const asked: string[] = [];
    const exists = (note: string) => {
      asked.push(note);
      return Promise.resolve(onDisk.has(note));
    };
    const taken = takenNamesOf([]);
    expect(await uniqueNoteStem("song", taken, exists)).toBe("song (3)");
    expect(asked).toEqual(["song.md", "song (2).md", "song (3).md"]);
    // The names found on disk stay taken for the rest of the batch.
    expect(await uniqueNoteStem("song", taken, exists)).toBe("song (4)");
  });
});

it("the error report lists the context, then each failed file with its message", () => {
  const report = batchErrorReport(
    { when: new Date(Date.UTC(2026, 0, 2, 3, 4, 5)), platform: "UA", vault: "/v", saved: 3, failed: 1, total: 4 },
    [{ file: "bad.mp3", msg: "could not decode" }],
  );
  expect(report).toBe(
    "Orlumi — batch transcription error report\nwhen: 2026-01-02T03:04:05.000Z\nplatform: UA\nvault: /v\nresult: 3 saved, 1 failed of 4\n\n• bad.mp3\n    could not decode",
  );
});
