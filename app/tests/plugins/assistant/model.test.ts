import { beforeEach, expect, it } from "vitest";
import {
  aiBaseUrl,
  aiConfigOf,
  aiConfigText,
  aiProvider,
  aiProviders,
  aiSession,
  applyAiConfig,
  chatRequest,
  keyStateText,
  aiConfigProblem,
  readAiConfig,
  resetAiSession,
  textBlocks,
} from "../../../src/plugins/assistant/model";

beforeEach(resetAiSession);

it("offers the five providers, and an unknown id behaves as Ollama", () => {
  expect(aiProviders.map((row) => row.id)).toEqual(["ollama", "claude", "openai", "gemini", "openai-compat"]);
  for (const id of ["Ollama", "", undefined, "mistral"]) {
    expect(aiProvider(id).id).toBe("ollama");
  }
  applyAiConfig({ provider: "nope", model: "", baseUrls: {} });
  expect(chatRequest(aiSession(), () => null, null, [])).toEqual({
    provider: "ollama",
    model: "llama3.1:8b",
    baseUrl: "http://localhost:11434",
    apiKey: null,
    system: null,
    messages: [],
  });
});

it("sends the typed base address, else the provider's default, else null", () => {
  const cases: [id: string, typed: Record<string, unknown>, expected: string | null][] = [
    ["ollama", {}, "http://localhost:11434"],
    ["ollama", { ollama: "   " }, "http://localhost:11434"],
    ["ollama", { ollama: " http://lan:11434/ " }, "http://lan:11434/"],
    ["ollama", { ollama: 42 }, "http://localhost:11434"],
    ["openai-compat", {}, null],
    ["openai-compat", { "openai-compat": "https://proxy/v1" }, "https://proxy/v1"],
    ["claude", { claude: "https://elsewhere" }, "https://elsewhere"],
    ["gemini", {}, null],
  ];
  for (const [id, typed, expected] of cases) {
    expect(aiBaseUrl(aiProvider(id), typed), `${id} ${JSON.stringify(typed)}`).toBe(expected);
  }
});

it("reads the settings file over what is in memory and writes it back whole", () => {
  const current = { provider: "claude", model: "claude-sonnet-5", baseUrls: { ollama: "http://lan:11434" } };
  expect(readAiConfig('{"provider":"openai","model":"o3"}', current)).toEqual({ ...current, provider: "openai", model: "o3" });
  expect(readAiConfig('{"baseUrls":{"openai-compat":"https://p/v1"}}', current)).toEqual({
    ...current,
    baseUrls: { "openai-compat": "https://p/v1" },
  });
  for (const text of ["", "{broken", "[1]", "null", '{"provider":"","model":7,"baseUrls":[1]}']) {
    expect(readAiConfig(text, current), text).toEqual(current);
  }
  applyAiConfig(current);
  expect(aiConfigText(aiConfigOf(aiSession()))).toBe(
    '{\n  "provider": "claude",\n  "model": "claude-sonnet-5",\n  "baseUrls": {\n    "ollama": "http://lan:11434"\n  }\n}',
  );
});

it("tells a settings file read as nothing from one that holds only some of the settings", () => {
  for (const text of ['{"provider":"openai"}', '{"provider":7}', "{}"]) {
    expect(aiConfigProblem(text), text).toBeNull();
  }
  expect(aiConfigProblem('{"provider":"openai",}')).toMatch(/^not valid JSON/);
  expect(aiConfigProblem("null")).toBe("the file is null, not an object");
});

it("names a key's state: ready, locked, optional or missing", () => {
  expect(keyStateText(aiProvider("claude"), true, true)).toBe("🔓 key ready");
  expect(keyStateText(aiProvider("claude"), false, true)).toBe("🔒 key locked");
  expect(keyStateText(aiProvider("ollama"), false, false)).toBe("🔑 no key (optional)");
  expect(keyStateText(aiProvider("gemini"), false, false)).toBe("🔑 no key set");
});

it("cuts a reply for its bubble at line breaks only, into parts that make the text again", () => {
  const cases: [text: string, parts: string[]][] = [
    ["", [""]],
    ["short", ["short"]],
    // A part ends at the first line break once it has reached the size.
    ["abcdef\ngh\nij", ["abcdef\n", "gh\nij"]],
    ["abc\ndefg\n", ["abc\n", "defg\n"]],
    ["ab\n\n\ncdefgh\n", ["ab\n\n", "\ncdefgh\n"]],
    // No line break: one part, however long (a cut elsewhere would break a line).
    ["abcdefghij", ["abcdefghij"]],
  ];
  for (const [text, parts] of cases) {
    expect(textBlocks(text, 4), JSON.stringify(text)).toEqual(parts);
  }
  const reply = Array.from({ length: 3000 }, (_, index) => (index % 9 === 8 ? "line.\n" : `word${index} `)).join("");
  const blocks = textBlocks(reply);
  expect(blocks.join("")).toBe(reply);
  expect(blocks.length).toBeGreaterThan(3);
  expect(blocks.slice(0, -1).every((part) => part.endsWith("\n") && part.length < 4096 + 80)).toBe(true);
});
