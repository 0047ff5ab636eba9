// The assistant's pure surface: providers, settings, the session, chat turns,
// the key store and the editor actions.

export * from "./model/chat";
export * from "./model/config";
export * from "./model/edit-actions";
export * from "./model/frames";
export * from "./model/key-file";
export * from "./model/key-prompts";
export * from "./model/keys";
export * from "./model/providers";
export * from "./model/session";
export * from "./model/text-blocks";
export * from "./model/tagging";
