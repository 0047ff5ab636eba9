import { describe, expect, it } from "vitest";
import { elapsedText, fieldHint, readTranscriptionRequest, type TranscribeFields } from "../../../src/studio/transcribe/model";

const fields = (changes: Partial<TranscribeFields>): TranscribeFields => ({
  sa: "0", raga: "", tala: "", bpm: "80", bpmAuto: false, studio: false, ...changes,
});

describe("readTranscriptionRequest", () => {
  it.each([
    ["Auto-detect is Sa 0", { sa: "0" }, { sa: 0 }],
    ["a chosen Sa", { sa: "261.63" }, { sa: 261.63 }],
    ["a Sa that is not a number is automatic", { sa: "" }, { sa: 0 }],
    ["an emptied tempo is 80", { bpm: "" }, { bpm: 80 }],
    ["a tempo of 0 is 80", { bpm: "0" }, { bpm: 80 }],
    ["a ticked auto-tempo is 0 whatever is typed", { bpm: "120", bpmAuto: true }, { bpm: 0 }],
    ["the tempo's bounds are not enforced", { bpm: "1000" }, { bpm: 1000 }],
    ["a fractional tempo is its whole part", { bpm: "72.9" }, { bpm: 72 }],
    ["names are trimmed", { raga: "  Mohanam ", tala: " Adi " }, { ragaName: "Mohanam", talaName: "Adi" }],
    ["the separation switch", { studio: true }, { studio: true }],
  ] as const)("%s", (_, changes, expected) => {
    expect(readTranscriptionRequest(fields(changes))).toMatchObject(expected);
  });
});

describe("fieldHint", () => {
  it.each([
    ["raga", "", ""],
    ["raga", "  mohanam ", "✓ known"],
    ["raga", "Nosuchraga", "• custom (no snapping)"],
    ["tala", "ADI", "✓ known"],
    ["tala", "Sometala", "• custom (no snapping)"],
  ] as const)("%s %j reads %j", (kind, value, hint) => {
    expect(fieldHint(kind, value).text).toBe(hint);
  });
});

it("the recording clock shows minutes and two-digit seconds", () => {
  expect([0, 500, 1999, 61_000, 600_000].map(elapsedText)).toEqual(["0:00", "0:00", "0:01", "1:01", "10:00"]);
});
