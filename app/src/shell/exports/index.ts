// Exports of the main editor's text (saved or not): a standalone HTML page,
// a Word document, and a PDF through the system's print dialog. The back end
// renders; the page completes the HTML with the plugins' preview transforms
// and the grid style sheet of the music studio.

import { exportDocx, renderHtml, saveDialog, writeFile } from "../../backend";
import { currentHost, runPreviewTransforms } from "../../plugins/host";
import { documentState, noteText } from "../documents";
import { failureText, setStatus } from "../frame";
import { inlineImages, sanitizeExportMarkup } from "../preview";
import { exportFileName } from "./model";
import { strings } from "./strings";

export * from "./model";

/** The style sheet every exported page carries for the studio's notation grids. */
let gridExportCss: () => string = () => "";

/** Sets where the exported pages' grid style sheet comes from (the music studio provides it). */
export function useGridExportCss(source: () => string): void {
  gridExportCss = source;
}

/** How long the print frame waits for its images to lay out before printing. */
const PRINT_DELAY_MS = 250;
/** How long the print frame stays after the print request. */
const FRAME_LIFETIME_MS = 2000;

/**
 * Completes a rendered page. The page is opened on its own, in a browser or
 * the print frame, so the note's part of it (the body) first passes the
 * preview's allow-list: nothing in it may run, fetch, navigate or re-address
 * the page. Raw HTML in the note can also give the body and html elements
 * attributes (an onload), so those elements keep none. Then the plugins'
 * preview transforms run over the body (parsed apart from this page, so
 * nothing in it runs) and the grid style sheet joins the head. A failure
 * fails the export: the page as rendered is never written in its place.
 */
export function completeExportPage(html: string): string {
  const page = new DOMParser().parseFromString(html, "text/html");
  for (const element of [page.documentElement, page.body]) {
    for (const name of element.getAttributeNames()) {
      element.removeAttribute(name);
    }
  }
  page.body.innerHTML = sanitizeExportMarkup(page.body.innerHTML);
  runPreviewTransforms(currentHost(), page.body);
  const style = page.createElement("style");
  style.textContent = gridExportCss();
  page.head.append(style);
  return `<!doctype html>\n${page.documentElement.outerHTML}`;
}

/** The page of the main editor's text, rendered and completed. */
async function exportPage(): Promise<string> {
  return completeExportPage(await renderHtml({ source: noteText() }));
}

/** Exports the note as one HTML file, at a path the user chooses. */
export async function exportNoteHtml(): Promise<void> {
  try {
    const page = await exportPage();
    const path = await saveDialog({
      defaultPath: exportFileName(documentState().currentPath, "html"),
      filters: [{ name: strings.htmlFilter, extensions: ["html"] }],
    });
    if (path === null) {
      return;
    }
    await writeFile({ path, contents: page });
    setStatus(strings.exportedHtml);
  } catch (error) {
    setStatus(failureText(strings.exportError, error));
  }
}

/** Exports the note as a Word document, at a path the user chooses. */
export async function exportNoteDocx(): Promise<void> {
  try {
    const path = await saveDialog({
      defaultPath: exportFileName(documentState().currentPath, "docx"),
      filters: [{ name: strings.wordFilter, extensions: ["docx"] }],
    });
    if (path === null) {
      return;
    }
    await exportDocx({ path, source: noteText() });
    setStatus(strings.exportedDocx);
  } catch (error) {
    setStatus(failureText(strings.exportError, error));
  }
}

const wait = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Prints the note through the system's print dialog, which offers saving as PDF. */
export async function exportNotePdf(): Promise<void> {
  let frame: HTMLIFrameElement | null = null;
  try {
    const page = await exportPage();
    frame = document.createElement("iframe");
    frame.className = "print-frame";
    frame.setAttribute("aria-hidden", "true");
    document.body.append(frame);
    const frameDocument = frame.contentDocument!;
    frameDocument.open();
    frameDocument.write(page);
    frameDocument.close();
    await inlineImages(frameDocument.body);
    await wait(PRINT_DELAY_MS);
    frame.contentWindow!.focus();
    frame.contentWindow!.print();
    setStatus(strings.printOpened);
  } catch (error) {
    setStatus(failureText(strings.pdfError, error));
  } finally {
    const printed = frame;
    if (printed) {
      setTimeout(() => printed.remove(), FRAME_LIFETIME_MS);
    }
  }
}
