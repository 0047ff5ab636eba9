// The actions' pure surface: the registry, key combinations and the key map.

export * from "./keys";
export * from "./registry";
export * from "./store";
