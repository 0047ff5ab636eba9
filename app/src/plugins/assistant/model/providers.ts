// The language-model services the assistant talks to, and the base address
// each request carries.

/** A provider the assistant offers; the id is the back end's provider id. */
export interface AiProviderRow {
  id: string;
  label: string;
  /** The model used when the model field is empty, and the one a change of provider selects. */
  defaultModel: string;
  /** A request needs an API key. */
  needsKey?: boolean;
  /** A key may be stored but is optional. */
  allowsKey?: boolean;
  /** The panel shows a base-address field. */
  needsBaseUrl?: boolean;
  /** The address used when the user typed none; "" for none. */
  defaultBaseUrl?: string;
  /** Suggestions for the model field; Ollama's come from its server. */
  models?: readonly string[];
}

/** The local Ollama service's default address. */
export const OLLAMA_DEFAULT_URL = "http://localhost:11434";

/** The providers, in the order the panel offers them. */
export const aiProviders: readonly AiProviderRow[] = [
  {
    id: "ollama",
    label: "Ollama (local / LAN / cloud)",
    defaultModel: "llama3.1:8b",
    needsKey: false,
    allowsKey: true,
    needsBaseUrl: true,
    defaultBaseUrl: OLLAMA_DEFAULT_URL,
  },
  {
    id: "claude",
    label: "Claude",
    defaultModel: "claude-opus-4-8",
    needsKey: true,
    models: ["claude-opus-4-8", "claude-sonnet-5", "claude-haiku-4-5-20251001", "claude-fable-5"],
  },
  {
    id: "openai",
    label: "ChatGPT (OpenAI)",
    defaultModel: "gpt-4o",
    needsKey: true,
    models: ["gpt-4o", "gpt-4o-mini", "gpt-4.1", "o3", "o4-mini"],
  },
  {
    id: "gemini",
    label: "Gemini",
    defaultModel: "gemini-1.5-pro",
    needsKey: true,
    models: ["gemini-1.5-pro", "gemini-1.5-flash", "gemini-2.0-flash", "gemini-2.5-pro"],
  },
  {
    id: "openai-compat",
    label: "OpenAI-compatible (Azure / OpenRouter / proxy)",
    defaultModel: "gpt-4o",
    needsKey: true,
    needsBaseUrl: true,
    defaultBaseUrl: "",
    models: ["gpt-4o", "gpt-4o-mini", "gpt-4.1"],
  },
];

/**
 * The row of a provider id; any other id gives the first row, Ollama, so an
 * unknown provider read from the settings behaves as Ollama everywhere.
 */
export function aiProvider(id: string | undefined): AiProviderRow {
  return aiProviders.find((row) => row.id === id) ?? aiProviders[0]!;
}

/**
 * The base address sent with a request to a provider: the address the user
 * typed, blanks trimmed, unless that is empty; else the row's default unless
 * that is empty; else null, which leaves the choice to the back end.
 */
export function aiBaseUrl(row: AiProviderRow, baseUrls: Readonly<Record<string, unknown>>): string | null {
  const given = baseUrls[row.id];
  // The settings file is read as it stands: a value that is no text counts as none typed.
  const typed = typeof given === "string" ? given.trim() : "";
  if (typed !== "") {
    return typed;
  }
  return row.defaultBaseUrl ? row.defaultBaseUrl : null;
}

/** The model a request names: the one chosen, or the provider's default when none is. */
export function requestModel(row: AiProviderRow, model: string): string {
  return model === "" ? row.defaultModel : model;
}

/** The suggestions of a provider that has no server to ask: its list, or its default model alone. */
export function listedModels(row: AiProviderRow): readonly string[] {
  return row.models ?? [row.defaultModel];
}
