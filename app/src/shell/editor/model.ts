// The editor's pure surface: preferences and transactions.

export * from "./prefs";
export * from "./transactions";
