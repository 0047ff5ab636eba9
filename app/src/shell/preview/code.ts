// Code blocks of the preview: coloured by highlight.js (its common set of
// languages, fetched the first time a note has a code block) and boxed with
// a bar that names the language and copies the code.

import { el } from "../frame";
import { inSlices } from "./slices";
import { strings } from "./strings";

type Hljs = (typeof import("highlight.js"))["default"];

let loading: Promise<Hljs> | undefined;

function loadHljs(): Promise<Hljs> {
  loading ??= import("highlight.js/lib/common").then(
    (module) => {
      const hljs = module.default;
      hljs.configure({ ignoreUnescapedHTML: true });
      return hljs;
    },
    (error: unknown) => {
      loading = undefined;
      throw error;
    },
  );
  return loading;
}

/** How long the copy button says "Copied". */
const COPIED_MS = 1200;

/** The language a code element's class names, as the note's fence gave it; "" for none. */
function fenceLanguage(code: Element): string {
  for (const name of code.classList) {
    if (name.startsWith("language-")) {
      return name.slice("language-".length);
    }
  }
  return "";
}

/** The code blocks below root: `code` directly inside a `pre`. */
function codeBlocks(root: HTMLElement): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>("pre > code")];
}

/**
 * Colours every code block below root but the diagrams' sources; a block
 * without a language by detection, one of an unknown language not at all.
 * Answers the language each block's fence named, read before colouring adds
 * classes of its own.
 */
export async function colourCode(root: HTMLElement, current: () => boolean): Promise<Map<Element, string>> {
  const blocks = codeBlocks(root);
  const languages = new Map<Element, string>(blocks.map((code) => [code, fenceLanguage(code)]));
  const coloured = blocks.filter((code) => !code.classList.contains("language-mermaid"));
  if (coloured.length === 0) {
    return languages;
  }
  const hljs = await loadHljs();
  if (!current()) {
    return languages;
  }
  await inSlices(
    coloured,
    (code) => {
      const language = languages.get(code) ?? "";
      try {
        if (language === "") {
          // highlight.js escapes the text it is given; the result is its own markup.
          code.innerHTML = hljs.highlightAuto(code.textContent ?? "").value;
          code.classList.add("hljs");
        } else if (hljs.getLanguage(language)) {
          hljs.highlightElement(code);
        }
      } catch {
        // The block stays uncoloured.
      }
    },
    current,
  );
  return languages;
}

/** The bar over a code block: its language ("text" for none) and a copy button. */
function codeBar(code: HTMLElement, language: string): HTMLElement {
  const copy = el("button", "codecopy", strings.copy);
  copy.type = "button";
  copy.addEventListener("click", () => {
    navigator.clipboard.writeText(code.textContent ?? "").then(
      () => {
        copy.textContent = strings.copied;
        setTimeout(() => (copy.textContent = strings.copy), COPIED_MS);
      },
      () => undefined,
    );
  });
  return el("div", "codebar", el("span", "codelang", language === "" ? strings.plainText : language), copy);
}

/** Boxes every code block below root not boxed yet, under a bar with its language and a copy button. */
export function boxCode(root: HTMLElement, languages: ReadonlyMap<Element, string>): void {
  for (const code of codeBlocks(root)) {
    const pre = code.parentElement!;
    if (pre.parentElement?.classList.contains("codewrap")) {
      continue;
    }
    const wrap = el("div", "codewrap");
    pre.replaceWith(wrap);
    wrap.append(codeBar(code, languages.get(code) ?? fenceLanguage(code)), pre);
  }
}
