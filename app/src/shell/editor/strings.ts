// The format bar's and the floating bar's buttons, in the order shown: what
// each reads, its tooltip, and the data attribute that says what it does.

/** A button of the bars: its face, tooltip and the data attribute (name without "data-", value) that dispatches it. */
export interface FormatButton {
  /** Text shown on the button, when it has no icon. */
  label: string;
  title: string;
  data: readonly [attribute: string, value: string];
  /** Path data of a line-drawn icon on a 24-unit view box, in place of the label. */
  icon?: readonly string[];
  /** Extra class of the face (bold, italic, struck, code). */
  face?: string;
}

const LINK_ICON = ["M10 14a4 4 0 0 0 5.7 0l3-3a4 4 0 0 0-5.7-5.7l-1 1", "M14 10a4 4 0 0 0-5.7 0l-3 3a4 4 0 0 0 5.7 5.7l1-1"];
const IMAGE_ICON = ["M5 4h14a2 2 0 0 1 2 2v12a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2z", "M3 16l5-5 4 4 3-3 6 6", "M15.5 8.5h.01"];
const TABLE_ICON = ["M4 5h16v14H4z", "M4 10h16", "M4 15h16", "M10 5v14"];
const RULE_ICON = ["M4 12h16"];
const GEAR_ICON = [
  "M12 8.5a3.5 3.5 0 1 0 0 7 3.5 3.5 0 0 0 0-7z",
  "M12 2.5v3M12 18.5v3M2.5 12h3M18.5 12h3M5.3 5.3l2.1 2.1M16.6 16.6l2.1 2.1M5.3 18.7l2.1-2.1M16.6 7.4l2.1-2.1",
];

/** The format bar, group by group; a separator stands between groups. */
export const formatBarGroups: readonly (readonly FormatButton[])[] = [
  [
    { label: "B", title: "Bold", data: ["wrap", "**"], face: "f-bold" },
    { label: "I", title: "Italic", data: ["wrap", "*"], face: "f-italic" },
    { label: "S", title: "Strikethrough", data: ["wrap", "~~"], face: "f-strike" },
    { label: "</>", title: "Inline code", data: ["wrap", "`"], face: "f-code" },
    { label: "{ }", title: "Code block", data: ["ins", "codeblock"], face: "f-code" },
  ],
  [1, 2, 3, 4, 5, 6].map((level) => ({ label: `H${level}`, title: `Heading ${level}`, data: ["prefix", `${"#".repeat(level)} `] as const })),
  [
    { label: "•", title: "Bulleted list", data: ["prefix", "- "] },
    { label: "1.", title: "Numbered list", data: ["prefix", "1. "] },
    { label: "☐", title: "Task", data: ["prefix", "- [ ] "] },
    { label: "❝", title: "Quote", data: ["prefix", "> "] },
  ],
  [
    { label: "Link", title: "Link", data: ["link", ""], icon: LINK_ICON },
    { label: "—", title: "Horizontal rule", data: ["ins", "hr"], icon: RULE_ICON },
    { label: "Image", title: "Insert image…", data: ["image", ""], icon: IMAGE_ICON },
    { label: "Table", title: "Insert table", data: ["tblnew", ""], icon: TABLE_ICON },
  ],
];

/** The TABLE group's label. */
export const tableGroupLabel = "TABLE";

/** The TABLE group, shown while the cursor is in a table. */
export const tableButtons: readonly FormatButton[] = [
  { label: "+Row", title: "Add row below", data: ["tbl", "row+"] },
  { label: "−Row", title: "Delete row", data: ["tbl", "row-"] },
  { label: "+Col", title: "Add column right", data: ["tbl", "col+"] },
  { label: "−Col", title: "Delete column", data: ["tbl", "col-"] },
  { label: "⇤", title: "Align left", data: ["tbl", "left"] },
  { label: "↔", title: "Align center", data: ["tbl", "center"] },
  { label: "⇥", title: "Align right", data: ["tbl", "right"] },
  // Drawn: the gear sign is missing from common fonts.
  { label: "⛭", title: "Auto-format table", data: ["tbl", "format"], icon: GEAR_ICON },
];

/** The floating bar over a selection. */
export const floatBarButtons: readonly FormatButton[] = [
  { label: "B", title: "Bold", data: ["wrap", "**"], face: "f-bold" },
  { label: "I", title: "Italic", data: ["wrap", "*"], face: "f-italic" },
  { label: "S", title: "Strikethrough", data: ["wrap", "~~"], face: "f-strike" },
  { label: "</>", title: "Code", data: ["wrap", "`"], face: "f-code" },
  { label: "H1", title: "Heading 1", data: ["prefix", "# "] },
  { label: "H2", title: "Heading 2", data: ["prefix", "## "] },
  { label: "❝", title: "Quote", data: ["prefix", "> "] },
  { label: "Link", title: "Link", data: ["link", ""], icon: LINK_ICON },
];

/** The data attributes that dispatch a button, the first one present winning. */
export const dispatchOrder = ["wrap", "prefix", "link", "tbl", "tblnew", "ins", "image"] as const;

/** The status when something is to go into the main editor while it holds no note. */
export const noNoteStatus = "open a file first";
