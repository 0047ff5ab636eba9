// The editor's pure surface: preferences, transactions, formatting and tables.

export * from "./format";
export * from "./placement";
export * from "./prefs";
export * from "./tables";
export * from "./transactions";
