// The texts of attaching images.

/** The image attaching's own texts. */
export const strings = {
  noNote: "open a note first to attach images",
  attached: (reference: string) => `attached ${reference}`,
  assetError: "asset error",
  imageError: "image error",
  imagesFilter: "Images",
  protectedNote: "the note is password-protected, and its images would be stored unencrypted",
} as const;
