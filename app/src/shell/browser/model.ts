// The workspace browser's pure surface: the folder tree, the note list's
// filters and order, tags and colours, the search's texts, the metadata
// rules, and its store.

export * from "./model/list";
export * from "./model/meta";
export * from "./model/search";
export * from "./model/store";
export * from "./model/tags";
export * from "./model/tree";
