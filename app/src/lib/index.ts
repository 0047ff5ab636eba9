// Small pure helpers shared by the features: no DOM, no page.

export * from "./byte-order-mark";
export * from "./errors";
export * from "./fuzzy";
export * from "./guarded";
export * from "./line-breaks";
export * from "./lru";
export * from "./merge";
export * from "./note-meta";
export * from "./paths";
export * from "./slot";
export * from "./values";
export * from "./utf8";
export * from "./white-space";
