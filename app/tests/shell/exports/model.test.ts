import { describe, expect, it } from "vitest";
import { exportFileName } from "../../../src/shell/exports/model";

describe("exportFileName", () => {
  it.each([
    ["/notes/a.b.md", "html", "/notes/a.b.html"],
    ["/notes/README", "html", "/notes/README.html"],
    ["/notes.d/plain", "docx", "/notes.d/plain.docx"],
    ["C:\\notes.d\\x.markdown", "docx", "C:\\notes.d\\x.docx"],
    [null, "html", "export.html"],
    [null, "docx", "export.docx"],
    ["vault:d/x.md", "html", "x.html"],
  ])("%s as %s", (path, extension, expected) => {
    expect(exportFileName(path, extension)).toBe(expected);
  });
});
