import { describe, expect, it } from "vitest";
import {
  chosenImageName,
  droppedImageName,
  extensionOf,
  imageMarkdown,
  isImageType,
  pastedImageName,
} from "../../../src/shell/images/model";

describe("images entering a note", () => {
  it.each([
    ["image/png", "png"],
    ["image/jpeg", "jpg"],
    ["image/gif", "gif"],
    ["image/webp", "webp"],
    ["image/svg+xml", "svg"],
    ["image/bmp", "bmp"],
    ["image/avif", "avif"],
    ["image/tiff", "png"],
    ["image/constructor", "png"],
  ])("stores a %s as .%s", (type, extension) => {
    expect(extensionOf(type)).toBe(extension);
  });

  it.each([
    ["image.png", "image/jpeg", "pasted-1700.jpg"],
    ["", "image/gif", "pasted-1700.gif"],
    ["photo.jpeg", "image/jpeg", "photo.jpeg"],
    ["Image.PNG", "image/png", "Image.PNG"],
  ])("names a pasted %j of type %s %j", (name, type, stored) => {
    expect(pastedImageName(name, type, 1700)).toBe(stored);
  });

  it("names a dropped image by its own name, or image-<milliseconds>.png", () => {
    expect([droppedImageName("a.gif", 9), droppedImageName("", 9)]).toEqual(["a.gif", "image-9.png"]);
  });

  it.each([
    ["/home/me/Pictures/shot.png", "shot.png"],
    ["C:\\Users\\me\\scan.tif.jpg", "scan.tif.jpg"],
    ["/home/me/", "image"],
  ])("takes the file name of a chosen %j", (path, name) => {
    expect(chosenImageName(path)).toBe(name);
  });

  it("links an image with its name, less the last extension, as the text", () => {
    expect(imageMarkdown("photo.jpeg", "assets/photo.jpeg")).toBe("![photo](assets/photo.jpeg)");
    expect(imageMarkdown("scan.tif.jpg", "assets/scan.tif-1.jpg")).toBe("![scan.tif](assets/scan.tif-1.jpg)");
    expect(imageMarkdown("noext", "assets/noext")).toBe("![noext](assets/noext)");
  });

  it("takes only image types", () => {
    expect(["image/png", "text/plain", "application/pdf", ""].map(isImageType)).toEqual([true, false, false, false]);
  });
});
