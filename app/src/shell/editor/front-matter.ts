// Front matter in the editors: the block of metadata at the very start of a
// note is parsed as YAML, apart from the Markdown after it, so that its
// closing "---" is never taken for a heading's underline. Which lines form
// the block follows the back end's rule (front-matter-rule.ts); the rest of
// the note is Markdown as before, parsed by the Markdown language itself.

import { yamlLanguage } from "@codemirror/lang-yaml";
import { Language, LanguageSupport, languageDataProp, syntaxTree } from "@codemirror/language";
import { RangeSetBuilder } from "@codemirror/state";
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";
import {
  type Input,
  NodeType,
  Parser,
  type PartialParse,
  Tree,
  type TreeFragment,
  parseMixed,
} from "@lezer/common";
import { byteOrderMarkLength } from "../../lib";
import { frontMatterBounds } from "./front-matter-rule";

/** Node names of the note's outer tree; the Markdown and YAML trees are mounted in it. */
export const FRONT_MATTER = "FrontMatter";
const NOTE = "Note";
const MARK = "FrontMatterMark";
const CONTENT = "FrontMatterContent";
const BODY = "Body";

/** The outer tree's node types. */
interface NoteTypes {
  note: NodeType;
  frontMatter: NodeType;
  mark: NodeType;
  content: NodeType;
  body: NodeType;
}

/** The outer tree's node types; the top carries the Markdown language's data, as the note is Markdown. */
function noteTypes(markdownData: Language["data"]): NoteTypes {
  return {
    note: NodeType.define({ id: 0, name: NOTE, top: true, props: [[languageDataProp, markdownData]] }),
    frontMatter: NodeType.define({ id: 1, name: FRONT_MATTER }),
    mark: NodeType.define({ id: 2, name: MARK }),
    content: NodeType.define({ id: 3, name: CONTENT }),
    body: NodeType.define({ id: 4, name: BODY }),
  };
}

/** A parse that is done at once: the outer tree is a handful of nodes. */
function finished(tree: Tree): PartialParse {
  return { parsedPos: tree.length, stoppedAt: null, advance: () => tree, stopAt: () => undefined };
}

/** The outer tree of a note: the front matter (when the rule finds one) and the body. */
function outerTree(types: NoteTypes, input: Input): Tree {
  const { note, frontMatter, mark, content, body } = types;
  const length = input.length;
  const bounds = frontMatterBounds((from, to) => input.read(from, to), length);
  const leaf = (type: NodeType, size: number) => new Tree(type, [], [], size);
  if (bounds === null) {
    // A byte-order mark is no part of the first line, which may be a heading.
    const start = length > 0 ? byteOrderMarkLength(input.read(0, 1)) : 0;
    return new Tree(note, [leaf(body, length - start)], [start], length);
  }
  const { openEnd, closeStart, closeEnd } = bounds;
  // The content runs from after the opening line's feed to the closing line's start.
  const contentStart = Math.min(openEnd + 1, closeStart);
  const block = new Tree(
    frontMatter,
    [leaf(mark, openEnd), leaf(content, closeStart - contentStart), leaf(mark, closeEnd - closeStart)],
    [0, contentStart, closeStart],
    closeEnd,
  );
  const bodyStart = Math.min(closeEnd + 1, length);
  return new Tree(note, [block, leaf(body, length - bodyStart)], [0, bodyStart], length);
}

/** Parses a note as front matter (YAML) and body (the given Markdown parser). */
class NoteParser extends Parser {
  private readonly types: NoteTypes;
  private readonly nest: ReturnType<typeof parseMixed>;

  constructor(markdown: Language) {
    super();
    this.types = noteTypes(markdown.data);
    this.nest = parseMixed((node) => {
      if (node.name === CONTENT) {
        return { parser: yamlLanguage.parser };
      }
      return node.name === BODY ? { parser: markdown.parser } : null;
    });
  }

  createParse(input: Input, fragments: readonly TreeFragment[], ranges: readonly { from: number; to: number }[]): PartialParse {
    return this.nest(finished(outerTree(this.types, input)), input, fragments, ranges);
  }
}

/** Markdown language support whose notes may open with front matter. */
export function withFrontMatter(markdown: LanguageSupport): LanguageSupport {
  const language = new Language(markdown.language.data, new NoteParser(markdown.language), [], "markdown");
  return new LanguageSupport(language, [markdown.support, frontMatterLook]);
}

const frontMatterMark = Decoration.mark({ class: "cm-frontmatter" });

/** The front matter's range in the current tree, if the note has one. */
function frontMatterRange(view: EditorView): { from: number; to: number } | null {
  const first = syntaxTree(view.state).topNode.firstChild;
  return first !== null && first.name === FRONT_MATTER && first.to > first.from ? { from: first.from, to: first.to } : null;
}

/** Draws the front matter muted, in the monospace face. */
const frontMatterLook = [
  ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;

      constructor(view: EditorView) {
        this.decorations = this.build(view);
      }

      update(update: ViewUpdate): void {
        if (update.docChanged || syntaxTree(update.startState) !== syntaxTree(update.state)) {
          this.decorations = this.build(update.view);
        }
      }

      build(view: EditorView): DecorationSet {
        const builder = new RangeSetBuilder<Decoration>();
        const range = frontMatterRange(view);
        if (range !== null) {
          builder.add(range.from, range.to, frontMatterMark);
        }
        return builder.finish();
      }
    },
    { decorations: (plugin) => plugin.decorations },
  ),
  EditorView.baseTheme({
    ".cm-frontmatter": { fontFamily: "var(--mono)", color: "var(--muted)" },
  }),
];
