import { DOMParser } from "@xmldom/xmldom";
import { describe, expect, it } from "vitest";
import { escapeXmlText, musicXmlPitch, musicXmlText } from "../../../src/studio/exports";
import { parseNotationBlock } from "../../../src/studio/notation";

const xml = (text: string): string => musicXmlText(parseNotationBlock(text));
// The note elements of the one measure.
const notes = (text: string): string => {
  const document = xml(text);
  return document.slice(document.indexOf("<note>"), document.indexOf("</measure>"));
};

describe("musicXmlText", () => {
  it("writes the whole document for S R G M", () => {
    expect(xml("S R G M")).toBe(
      '<?xml version="1.0" encoding="UTF-8"?>\n' +
        '<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" "http://www.musicxml.org/dtds/partwise.dtd">\n' +
        '<score-partwise version="3.1"><work><work-title>Carnatic score</work-title></work>' +
        '<part-list><score-part id="P1"><part-name>Voice</part-name></score-part></part-list>' +
        '<part id="P1"><measure number="1"><attributes><divisions>4</divisions><key><fifths>0</fifths></key>' +
        "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef></attributes>" +
        '<direction><sound tempo="80"/></direction>' +
        "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration><type>quarter</type></note>" +
        "<note><pitch><step>D</step><octave>4</octave></pitch><duration>4</duration><type>quarter</type></note>" +
        "<note><pitch><step>E</step><octave>4</octave></pitch><duration>4</duration><type>quarter</type></note>" +
        "<note><pitch><step>F</step><octave>4</octave></pitch><duration>4</duration><type>quarter</type></note>" +
        "</measure></part></score-partwise>",
    );
  });

  it.each([
    [60, "<pitch><step>C</step><octave>4</octave></pitch>"],
    [61, "<pitch><step>C</step><alter>1</alter><octave>4</octave></pitch>"],
    [63, "<pitch><step>D</step><alter>1</alter><octave>4</octave></pitch>"],
    [72, "<pitch><step>C</step><octave>5</octave></pitch>"],
    [55, "<pitch><step>G</step><octave>3</octave></pitch>"],
    [70, "<pitch><step>A</step><alter>1</alter><octave>4</octave></pitch>"],
  ])("writes key %i as %s", (key, pitch) => {
    expect(musicXmlPitch(key)).toBe(pitch);
  });

  it("gives S+ C5, P- G3, R1 C sharp and G2 D sharp", () => {
    expect(notes("S+ P- R1 G2").match(/<pitch>.*?<\/pitch>/g)).toEqual([
      musicXmlPitch(72), musicXmlPitch(55), musicXmlPitch(61), musicXmlPitch(63),
    ]);
  });

  it.each([
    ["S ,", [8]], ["( S )", [2]], ["( ( S ) )", [1]], ["( ( ( S ) ) )", [1]], ["S ( ( ( R ) ) ) ,", [4, 5]],
  ])("gives %j the durations %j", (text, durations) => {
    expect([...notes(text).matchAll(/<duration>(\d+)<\/duration>/g)].map((match) => Number(match[1]))).toEqual(durations);
  });

  it("writes a rest as an empty rest element, typed quarter like every note", () => {
    expect(notes(", S")).toBe(
      "<note><rest/><duration>4</duration><type>quarter</type></note>" +
        "<note><pitch><step>C</step><octave>4</octave></pitch><duration>4</duration><type>quarter</type></note>",
    );
  });

  it.each([
    ["kriti: Raghu & Rama\nraga: Sri", "Raghu &amp; Rama"],
    ["raga: Mohanam", "Mohanam"],
    ["kriti: <b>", "&lt;b&gt;"],
  ])("titles %j as %s", (header, title) => {
    expect(xml(header)).toContain(`<work-title>${title}</work-title>`);
  });

  it.each([
    ["ai-generated-draft (from memory)", "ai-generated-draft (from memory) — DRAFT, not the traditional tune"],
    ["user-authored", "user-authored"],
    ["User-Transcribed (a <live> take)", "user-transcribed (a &lt;live&gt; take)"],
  ])("writes the provenance %j", (provenance, field) => {
    expect(xml(`provenance: ${provenance}`)).toContain(
      `<identification><miscellaneous><miscellaneous-field name="provenance">${field}</miscellaneous-field></miscellaneous></identification>`,
    );
  });

  it("writes no identification for a provenance outside the table", () => {
    expect(xml("provenance: unknown-source")).not.toContain("identification");
  });

  it("writes the tempo into the one direction", () => {
    expect(xml("tempo: 120\nS")).toContain('<direction><sound tempo="120"/></direction>');
  });

  it("stays well-formed whatever the header holds", () => {
    const document = xml(`kriti: a\u0001b\u0008c & <d> "e" \uD800f\uFFFF\nS`);
    const errors: string[] = [];
    const parsed = new DOMParser({ onError: (level, message) => void errors.push(`${level}: ${message}`) })
      .parseFromString(document, "application/xml");
    expect(errors).toEqual([]);
    expect(parsed.getElementsByTagName("work-title")[0]?.textContent).toBe('abc & <d> "e" f');
  });
});

describe("escapeXmlText", () => {
  it("escapes the three markup characters and leaves quotes", () => {
    expect(escapeXmlText(`a & b < c > d "e" 'f'`)).toBe(`a &amp; b &lt; c &gt; d "e" 'f'`);
  });

  it("keeps tabs, line breaks and characters outside the basic plane", () => {
    expect(escapeXmlText("a\tb\nc\rd 🎵")).toBe("a\tb\nc\rd 🎵");
  });
});
