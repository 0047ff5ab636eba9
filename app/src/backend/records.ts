// The records the back end's commands take and answer, as the page reads and
// writes them. Plain data, no DOM: pure modules import this file directly.

/** One note of the listing (`list_vault`), or a note of the encrypted vault as the page lists it. */
export interface FileEntry {
  name: string;
  /** Absolute path, or "vault:" and the path inside the encrypted vault. */
  path: string;
  /** "/"-separated path relative to the open folder. */
  rel: string;
  /** Seconds since the Unix epoch, with a fraction; 0 when unknown. */
  modified: number;
  title: string;
  excerpt: string;
  tags: string[];
  status: string | null;
  pinned: boolean;
  encrypted: boolean;
  tasksDone: number;
  tasksTotal: number;
}

/** One note found by a search. */
export interface SearchHit {
  path: string;
  rel: string;
  title: string;
  /** 1-based number of the first matching line. */
  line: number;
  preview: string;
  count: number;
}

/** A node of the link graph: a note, or a tag ("#" and the lower-cased tag). */
export interface GraphNode {
  id: string;
  label: string;
  kind: "note" | "tag";
  /** The note's path below the root; "" for a tag. */
  rel: string;
  /** How many links touch the node. */
  degree: number;
}

/** A link of the graph, from one node id to another. */
export interface GraphLink {
  source: string;
  target: string;
}

/** The workspace's link graph (`get_vault_graph`). */
export interface VaultGraph {
  nodes: GraphNode[];
  links: GraphLink[];
}

/** A note's front-matter values after `set_note_meta`. */
export interface NoteMetaDto {
  tags: string[];
  status: string | null;
  pinned: boolean;
}

/** What a block of a note is. */
export type BlockKind =
  | "FrontMatter"
  | "Heading"
  | "FencedCode"
  | "IndentedCode"
  | "BlockQuote"
  | "ListItem"
  | "Table"
  | "ThematicBreak"
  | "Paragraph"
  | "Blank";

/** One block of an analysed note: its byte range and its rendered HTML. */
export interface BlockDto {
  kind: BlockKind;
  start: number;
  end: number;
  html: string;
}

/** One problem found in a note. */
export interface Diagnostic {
  code: string;
  severity: "error" | "warning" | "info";
  message: string;
  /** 1-based line. */
  line: number;
  /** The marked byte range. */
  start: number;
  end: number;
}

/** One heading of a note's outline. */
export interface OutlineItem {
  level: number;
  text: string;
  slug: string;
  line: number;
  start: number;
  end: number;
}

/** The analysis of a note (`analyze`). */
export interface AnalyzeDto {
  blocks: BlockDto[];
  diagnostics: Diagnostic[];
  outline: OutlineItem[];
}

/** The editor preferences of a workspace, stored in its config.json. */
export interface EditorPrefs {
  lineNumbers: boolean;
  highlightWhitespace: boolean;
  rectangularSelection: boolean;
  /** "dark" or "light" switch the page theme; anything else leaves it. */
  theme: string;
  /** Editor text size in pixels; 0 counts as 16. */
  fontSize: number;
  /** Editor font family; "" uses the page's sans-serif font. */
  fontFamily: string;
  /** Tab width and indent unit; 0 counts as 2. */
  tabSize: number;
  lineWrap: boolean;
  /** "vim" or "emacs"; anything else is no modal editing. */
  modalEditing: string;
}

/** A workspace's settings file (`load_workspace_config`, `save_workspace_config`). */
export interface WorkspaceConfig {
  /** Tag -> colour text. */
  tagColors: Record<string, string>;
  editor: EditorPrefs;
}

/** One replacement of the bytes start..end of a note's loaded text (`save_document`). */
export interface EditDto {
  start: number;
  end: number;
  replacement: string;
}

/** One message of a conversation with a language model. */
export interface ChatMsg {
  role: string;
  content: string;
}

/** One note of the encrypted vault (`vault_list`). */
export interface VaultEntryDto {
  /** The note's path inside the vault. */
  rel: string;
  title: string;
  excerpt: string;
  /** Seconds since the Unix epoch, with a fraction; 0 when unknown. */
  modified: number;
  tags: string[];
  status: string | null;
  pinned: boolean;
}

/** What `vault_migrate` did. */
export interface MigrationDto {
  migrated: number;
  plaintextLeft: number;
  /** The new vault's recovery code; shown once, kept nowhere. */
  recoveryCode: string;
}
