import { createDecipheriv, pbkdf2Sync } from "node:crypto";
import { beforeEach, describe, expect, it } from "vitest";
import {
  type KeyStoreIo,
  KDF_ITERATIONS,
  SEALED_MARK,
  aiKey,
  connectKeyStore,
  deriveAiKey,
  ensureAiKey,
  hasStoredKey,
  keyStoreProblem,
  lockAiKeys,
  newSalt,
  openAiKey,
  passphraseProblem,
  readKeyStore,
  removeAiKey,
  sealAiKey,
  setAiKey,
  unlockAiKeys,
  valueProblem,
} from "../../../src/plugins/assistant/model";

describe("the key file's cryptography", () => {
  it("seals a key that opens again, each sealing new, and only under the same passphrase", async () => {
    const salt = newSalt();
    expect(Buffer.from(salt, "base64")).toHaveLength(16);
    const wrapping = await deriveAiKey(" pass phrase ", salt);
    const key = "sk-tëst-🔑-123";
    const first = await sealAiKey(wrapping, key);
    const second = await sealAiKey(wrapping, key);
    expect(first.startsWith(SEALED_MARK)).toBe(true);
    expect(first).not.toBe(second);
    expect(first).not.toContain(key);
    expect(await openAiKey(wrapping, first)).toBe(key);
    expect(await openAiKey(await deriveAiKey(" pass phrase ", salt), second)).toBe(key);
    // The blanks are part of the passphrase.
    await expect(openAiKey(await deriveAiKey("pass phrase", salt), first)).rejects.toThrow();
    for (const junk of [null, 42, "plain-key", SEALED_MARK, `${SEALED_MARK}AAAA`, `${SEALED_MARK}!!`]) {
      await expect(openAiKey(wrapping, junk)).rejects.toThrow();
    }
  });

  it("writes what Node's own AES-GCM opens with the same parameters", async () => {
    const salt = newSalt();
    const sealed = await sealAiKey(await deriveAiKey("correct horse", salt), "sk-abc");
    const bytes = Buffer.from(sealed.slice(SEALED_MARK.length), "base64");
    const key = pbkdf2Sync(Buffer.from("correct horse", "utf8"), Buffer.from(salt, "base64"), KDF_ITERATIONS, 32, "sha256");
    const decipher = createDecipheriv("aes-256-gcm", key, bytes.subarray(0, 12));
    decipher.setAuthTag(bytes.subarray(bytes.length - 16));
    const plain = Buffer.concat([decipher.update(bytes.subarray(12, bytes.length - 16)), decipher.final()]);
    expect(plain.toString("utf8")).toBe("sk-abc");
  });

  it("counts a file unreadable when reading it as a store would lose what it holds", () => {
    for (const text of ['{"salt":"c2FsdA==","keys":{"openai":"x"}}', '{"salt":null,"keys":{}}', '{"salt":""}', "{}"]) {
      expect(keyStoreProblem(text), text).toBeNull();
    }
    expect(keyStoreProblem('{"salt":"c2FsdA==","keys":{"openai":"x",}}')).toMatch(/^not valid JSON/);
    expect(keyStoreProblem('{"salt":7,"keys":{"openai":"x"}}')).toBe('"salt" is 7, not a text');
    expect(keyStoreProblem('{"salt":"c2FsdA==","keys":["x"]}')).toBe('"keys" is ["x"], not an object');
    expect(keyStoreProblem("[]")).toBe("the file is [], not an object");
  });

  it("reads the file leniently", () => {
    expect(readKeyStore('{"salt":"c2FsdA==","keys":{"openai":"x","claude":"y"}}')).toEqual({ salt: "c2FsdA==", keys: { openai: "x", claude: "y" } });
    for (const text of ["", "not json", "[]", '{"salt":""}', '{"salt":7,"keys":[1]}']) {
      expect(readKeyStore(text)).toEqual({ salt: null, keys: {} });
    }
  });

  it("asks passphrases and keys for what they need", () => {
    const cases: [first: string, second: string | null, problem: string | null][] = [
      ["", null, "Enter a passphrase."],
      ["a", null, null],
      ["", "", "Enter a passphrase."],
      ["12345", "12345", "Use at least 6 characters."],
      ["123456", "123457", "Passphrases do not match."],
      ["  12  ", "  12  ", null],
    ];
    for (const [first, second, problem] of cases) {
      expect(passphraseProblem(first, second)).toBe(problem);
    }
    expect(valueProblem("  \t")).toBe("Enter a value.");
    expect(valueProblem(" k ")).toBeNull();
  });
});

/** A page of fakes: the key file in memory, queued answers to the prompts, the statuses set. */
function fakePage() {
  const page = {
    file: null as string | null,
    folder: true,
    failWrite: null as string | null,
    passphrases: [] as (string | null)[],
    values: [] as (string | null)[],
    asked: [] as string[],
    statuses: [] as string[],
    changes: 0,
  };
  const io: KeyStoreIo = {
    folderOpen: () => page.folder,
    read: () => (page.file === null ? Promise.reject("missing") : Promise.resolve(page.file)),
    write: (text) => {
      if (page.failWrite !== null) {
        return Promise.reject(page.failWrite);
      }
      page.file = text;
      return Promise.resolve();
    },
    askPassphrase: async (title, confirm) => {
      page.asked.push(`${title}${confirm ? " (confirm)" : ""}`);
      await new Promise((resolve) => setTimeout(resolve, 5));
      return page.passphrases.shift() ?? null;
    },
    askValue: (title, placeholder) => {
      page.asked.push(`${title} [${placeholder}]`);
      return Promise.resolve(page.values.shift() ?? null);
    },
    setStatus: (text) => page.statuses.push(text),
    changed: () => (page.changes += 1),
  };
  connectKeyStore(io);
  return page;
}

describe("the key store", () => {
  let page: ReturnType<typeof fakePage>;
  beforeEach(() => {
    page = fakePage();
  });

  it("creates the store, seals a key, and opens it again after a lock", async () => {
    page.passphrases.push("secret1");
    page.values.push("sk-live-1");
    expect(await ensureAiKey("openai")).toBe(true);
    expect(page.asked).toEqual(["Create a passphrase to encrypt AI keys (confirm)", "Enter the ChatGPT (OpenAI) API key [sk-…]"]);
    expect(aiKey("openai")).toBe("sk-live-1");
    expect(page.statuses).toEqual(["ChatGPT (OpenAI) key saved (encrypted)"]);
    expect(page.file).not.toContain("sk-live-1");
    const file = JSON.parse(page.file!) as { salt: string; keys: Record<string, string> };
    expect(Object.keys(file)).toEqual(["salt", "keys"]);
    expect(Object.keys(file.keys)).toEqual(["openai"]);

    // Ollama never asks.
    expect(await ensureAiKey("ollama")).toBe(true);

    lockAiKeys();
    expect(aiKey("openai")).toBeNull();
    page.asked = [];
    page.passphrases.push("wrong!!");
    expect(await ensureAiKey("openai")).toBe(false);
    expect(page.statuses.at(-1)).toBe("Wrong passphrase");
    page.passphrases.push("secret1");
    expect(await ensureAiKey("openai")).toBe(true);
    expect(page.asked).toEqual(["Unlock AI keys", "Unlock AI keys"]);
    expect(aiKey("openai")).toBe("sk-live-1");
  });

  it("shares one passphrase prompt between requests made together", async () => {
    page.passphrases.push("secret1");
    page.values.push("k-openai");
    await ensureAiKey("openai");
    page.passphrases.push("secret1");
    page.values.push("k-gemini");
    await setAiKey("gemini");
    lockAiKeys();
    page.asked = [];
    page.passphrases.push("secret1");
    const answers = await Promise.all([ensureAiKey("openai"), ensureAiKey("openai"), ensureAiKey("gemini"), unlockAiKeys()]);
    expect(answers).toEqual([true, true, true, true]);
    expect(page.asked).toEqual(["Unlock AI keys"]);
    expect(aiKey("gemini")).toBe("k-gemini");
  });

  it("reports a stored key that does not open, and a key file it could not write", async () => {
    page.passphrases.push("secret1");
    page.values.push("k1");
    await ensureAiKey("openai");
    // A second key sealed under another passphrase.
    const file = JSON.parse(page.file!) as { salt: string; keys: Record<string, string> };
    file.keys.claude = await sealAiKey(await deriveAiKey("other-pass", file.salt), "k2");
    page.file = JSON.stringify(file);
    lockAiKeys();
    page.passphrases.push("secret1");
    expect(await ensureAiKey("claude")).toBe(false);
    expect(page.statuses.at(-1)).toBe("Claude key could not be decrypted");
    expect(aiKey("openai")).toBe("k1");

    // A failed write says so, and the file and the store in memory keep what they had.
    const before = page.file;
    page.failWrite = "Permission denied";
    page.values.push("k3");
    await setAiKey("gemini");
    expect(page.statuses.at(-1)).toBe("Gemini key not saved: Permission denied");
    expect(hasStoredKey("gemini")).toBe(false);
    await removeAiKey("openai");
    expect(page.statuses.at(-1)).toBe("ChatGPT (OpenAI) key not removed: Permission denied");
    expect(aiKey("openai")).toBe("k1");
    expect(page.file).toBe(before);

    page.failWrite = null;
    await removeAiKey("openai");
    expect(page.statuses.at(-1)).toBe("ChatGPT (OpenAI) key removed");
    expect(aiKey("openai")).toBeNull();
    expect(JSON.parse(page.file!).salt).toBe(file.salt);
  });

  it("creates no store it cannot write, and none without a folder", async () => {
    page.failWrite = "disk full";
    page.passphrases.push("secret1");
    expect(await unlockAiKeys()).toBe(false);
    expect(page.statuses).toEqual(["AI keys not saved: disk full"]);
    page.folder = false;
    lockAiKeys();
    expect(await ensureAiKey("claude")).toBe(false);
    expect(page.statuses.at(-1)).toBe("Open a folder first to store AI keys.");
  });

  it("accepts any passphrase while no key is sealed, and drops an unlock overtaken by a lock", async () => {
    page.file = JSON.stringify({ salt: newSalt(), keys: {} });
    page.passphrases.push("x");
    expect(await unlockAiKeys()).toBe(true);
    lockAiKeys();
    page.passphrases.push("y");
    const unlocking = unlockAiKeys();
    lockAiKeys();
    expect(await unlocking).toBe(false);
    expect(page.statuses).toEqual([]);
  });
});
