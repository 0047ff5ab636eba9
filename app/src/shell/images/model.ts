// The rules of images that enter a note: the file extension of a clipboard
// image's type, the names pasted and dropped images are stored under, and the
// Markdown that links one. No DOM here.

/** Clipboard MIME type -> the extension its file is stored with. */
export const imageMimeExtensions: Readonly<Record<string, string>> = {
  "image/png": "png",
  "image/jpeg": "jpg",
  "image/gif": "gif",
  "image/webp": "webp",
  "image/svg+xml": "svg",
  "image/bmp": "bmp",
  "image/avif": "avif",
};

/** The extensions the "Insert image…" dialog offers. */
export const imageFileExtensions: readonly string[] = ["png", "jpg", "jpeg", "gif", "webp", "svg", "bmp", "avif"];

/** Whether a MIME type is an image's. */
export function isImageType(type: string): boolean {
  return type.startsWith("image/");
}

/** The extension an image of that type is stored with; png for any type not in the table. */
export function extensionOf(type: string): string {
  return Object.hasOwn(imageMimeExtensions, type) ? imageMimeExtensions[type]! : "png";
}

/**
 * The name a pasted image is stored under: its own, unless that is empty or
 * the "image.png" that screenshots get; then "pasted-<milliseconds>.<ext>".
 */
export function pastedImageName(fileName: string, type: string, milliseconds: number): string {
  return fileName === "" || fileName === "image.png" ? `pasted-${milliseconds}.${extensionOf(type)}` : fileName;
}

/** The name a dropped image is stored under: its own, or "image-<milliseconds>.png" without one. */
export function droppedImageName(fileName: string, milliseconds: number): string {
  return fileName === "" ? `image-${milliseconds}.png` : fileName;
}

/** The file name of a chosen path: after its last "/" or "\", "image" when empty. */
export function chosenImageName(path: string): string {
  const name = path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);
  return name === "" ? "image" : name;
}

/** The Markdown image for a stored file: its name without the last extension as the text, the reference as the link. */
export function imageMarkdown(name: string, reference: string): string {
  const dot = name.lastIndexOf(".");
  const alt = dot < 0 ? name : name.slice(0, dot);
  return `![${alt}](${reference})`;
}
