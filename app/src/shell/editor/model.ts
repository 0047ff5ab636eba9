// The editor's pure surface: preferences, transactions, formatting and tables.

export * from "./format";
export * from "./front-matter-rule";
export * from "./placement";
export * from "./prefs";
export * from "./tables";
export * from "./transactions";
