import { describe, expect, it } from "vitest";
import { imageRequest } from "../../../src/shell/preview/model";

describe("imageRequest", () => {
  it.each([
    ["img/a%20b.png", "/n/x.md", { kind: "file", baseDir: "/n", rel: "img/a b.png" }],
    ["pic.png", "/n/x.md", { kind: "file", baseDir: "/n", rel: "pic.png" }],
    ["pic.png", "C:\\n\\x.md", { kind: "file", baseDir: "C:\\n", rel: "pic.png" }],
    ["img/a%20b.png", "vault:d/x.md", { kind: "vault", rel: "d/img/a b.png" }],
    ["pic.png", "vault:x.md", { kind: "vault", rel: "pic.png" }],
  ])("%s of %s", (src, note, expected) => {
    expect(imageRequest(src, note)).toEqual(expected);
  });

  it.each(["https://x/y.png", "HTTP://x/y.png", "data:image/png;base64,AA", "/abs/p.png", "file:///p.png", "asset:p", "orlumi://localhost/p.png", "", "bad%E0%A4%A.png"])(
    "leaves %j alone",
    (src) => {
      expect(imageRequest(src, "/n/x.md")).toBeNull();
    },
  );

  it("inlines nothing without a note", () => {
    expect(imageRequest("pic.png", null)).toBeNull();
  });
});
