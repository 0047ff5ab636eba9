// Images written relative to the note are shown from inline data: the page
// cannot address the note's folder, so each image's bytes come from the back
// end as a data: URI, one image at a time.

import { assetDataUri, vaultAssetDataUri } from "../../backend";
import { documentState } from "../documents";
import { imageRequest } from "./model";

/**
 * Replaces the source of every relative image below root by its data, in
 * document order. An image that cannot be read keeps its source; the next
 * is still handled. Stops early once `wanted` says the images are no longer
 * shown.
 */
export async function inlineImages(root: ParentNode, wanted: () => boolean = () => true): Promise<void> {
  const notePath = documentState().currentPath;
  for (const image of [...root.querySelectorAll("img")]) {
    if (!wanted()) {
      return;
    }
    const request = imageRequest(image.getAttribute("src") ?? "", notePath);
    if (!request) {
      continue;
    }
    try {
      image.src =
        request.kind === "vault"
          ? await vaultAssetDataUri({ rel: request.rel })
          : await assetDataUri({ baseDir: request.baseDir, rel: request.rel });
    } catch {
      // A broken image; the others are still inlined.
    }
  }
}
