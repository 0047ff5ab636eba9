// Rasterising a typeset drawing through the web view: an image of the SVG
// drawn onto a canvas at twice its size.

/** The SVG as PNG bytes at twice its width and height, or undefined when the web view cannot rasterise it. */
export function svgToPng(svg: string): Promise<Uint8Array | undefined> {
  return new Promise((resolve) => {
    const fail = (): void => resolve(undefined);
    try {
      const image = new Image();
      image.onerror = fail;
      image.onload = () => {
        try {
          const canvas = document.createElement("canvas");
          canvas.width = Math.max(1, image.naturalWidth * 2);
          canvas.height = Math.max(1, image.naturalHeight * 2);
          const context = canvas.getContext("2d");
          if (context === null) {
            fail();
            return;
          }
          context.scale(2, 2);
          context.drawImage(image, 0, 0);
          canvas.toBlob((blob) => {
            if (blob === null || blob.size === 0) {
              fail();
              return;
            }
            blob.arrayBuffer().then((buffer) => resolve(new Uint8Array(buffer)), fail);
          }, "image/png");
        } catch {
          fail();
        }
      };
      image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
    } catch {
      fail();
    }
  });
}
