// Text escaping for the XML and SVG writers.

// Characters XML 1.0 forbids anywhere in a document: C0 controls other than
// tab, line feed and carriage return, lone surrogates, U+FFFE and U+FFFF.
const forbiddenInXml = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/**
 * Escapes text for XML content: "&", "<" and ">" become entities (quotes are
 * left as they are), and characters no XML document may hold are dropped, so
 * a header with a stray control character still gives a well-formed file.
 */
export function escapeXmlText(text: string): string {
  return text
    .replace(forbiddenInXml, "")
    .replace(/&/g, "&amp;")
    .replace(/</g, "&lt;")
    .replace(/>/g, "&gt;");
}
