import { describe, expect, it } from "vitest";
import type { FileEntry } from "../../../src/backend/records";
import { type ChatRequest, type TaggingDeps, parseTagReply, tagNotesWithAi } from "../../../src/plugins/assistant/model";

describe("parseTagReply", () => {
  const cases: [reply: string, tags: string[]][] = [
    ["music, Carnatic Theory,  raga.", ["music", "carnatic-theory", "raga"]],
    ["Tags: music, raga", ["raga"]],
    ["1. Ear Training\n2. Tala\n- #rhythm\n* • practice", ["ear-training", "tala", "rhythm", "practice"]],
    ['```json\n["Music", "RAGA", "a b"]\n```  ', ["music", "raga", "a-b"]],
    // Leading digits go as list numbering, so a number alone is no tag.
    ['```\n["x", 7, null]\n```', ["x", "null"]],
    ["[not json\nreal, tags", ["real", "tags"]],
    ["2024-plans, 3d", ["plans", "d"]],
    [`${"a".repeat(30)}, ${"b".repeat(31)}`, ["a".repeat(30)]],
    ["ok, ok, OK, c++, naïve, snake_case, -", ["ok", "snake_case"]],
    ["", []],
    ["Sure! Here are some tags you might like", []],
  ];
  it.each(cases)("%j", (reply, tags) => {
    expect(parseTagReply(reply)).toEqual(tags);
  });
});

function note(path: string, tags: string[] = [], encrypted = false): FileEntry {
  return { name: path, path, rel: path, modified: 0, title: path, excerpt: "", tags, status: null, pinned: false, encrypted, tasksDone: 0, tasksTotal: 0 };
}

/** Fakes of the page: replies by note, what was asked, written and said. */
function fakes(replies: Record<string, string | Error>, files: Record<string, string> = {}) {
  const seen = { requests: [] as ChatRequest[], written: [] as [string, string[]][], statuses: [] as string[], keysAsked: [] as string[] };
  const deps: TaggingDeps = {
    readConfig: () => Promise.resolve('{"provider":"openai-compat","model":"","baseUrls":{"openai-compat":"ignored"}}'),
    baseUrls: () => ({ "openai-compat": " http://x/v1 " }),
    ensureKey: (id) => {
      seen.keysAsked.push(id);
      return Promise.resolve(true);
    },
    apiKey: () => "k",
    readNote: (path) => (path in files ? Promise.resolve(files[path]!) : Promise.reject(new Error("gone"))),
    chat: (request) => {
      seen.requests.push(request);
      const content = request.messages[0]!.content;
      const reply = Object.entries(replies).find(([marker]) => content.includes(marker))?.[1] ?? "";
      return reply instanceof Error ? Promise.reject(reply.message) : Promise.resolve(reply);
    },
    writeTags: (entries, tagsOf) => {
      const failed = entries.filter((entry) => entry.path === "bad.md");
      for (const entry of entries) {
        if (!failed.includes(entry)) {
          seen.written.push([entry.path, tagsOf(entry)]);
        }
      }
      return Promise.resolve({ updated: entries.length - failed.length, failed: failed.length, firstFailure: failed.length ? "meta error: denied" : "" });
    },
    setStatus: (text) => seen.statuses.push(text),
  };
  return { deps, seen };
}

describe("tagNotesWithAi", () => {
  it("asks for each plain note, adds the first six tags, and leaves encrypted notes out", async () => {
    const { deps, seen } = fakes(
      { alpha: "music, raga", beta: "a, b, c, d, e, f, g, h", gamma: "Here you go:", delta: "music" },
      { "a.md": "alpha", "b.md": `beta ${"x".repeat(9000)}`, "c.md": "gamma", "d.md": "delta", "late.md": "ORLUMI-ENC:v1:AAAA" },
    );
    const notes = [note("a.md", ["music", "old"]), note("b.md"), note("p.md", [], true), note("c.md"), note("d.md", ["music"]), note("late.md")];
    await tagNotesWithAi(notes, deps);
    expect(seen.keysAsked).toEqual(["openai-compat"]);
    expect(seen.requests).toHaveLength(4);
    expect(seen.requests[0]).toEqual({
      provider: "openai-compat",
      model: "gpt-4o",
      baseUrl: "http://x/v1",
      apiKey: "k",
      system:
        "You generate concise topical tags for a note. Reply with ONLY a comma-separated list of 3–6 short lowercase tags (single or hyphenated words, no # symbol, no other text).",
      messages: [{ role: "user", content: "Note content:\n\nalpha" }],
    });
    expect(seen.requests[1]!.messages[0]!.content).toHaveLength("Note content:\n\n".length + 8000);
    expect(seen.requests.map((request) => request.messages[0]!.content).join()).not.toContain("ORLUMI-ENC");
    // The tags found, to be merged into those each note holds when it is written.
    expect(seen.written).toEqual([
      ["a.md", ["music", "raga"]],
      ["b.md", ["a", "b", "c", "d", "e", "f"]],
      ["d.md", ["music"]],
    ]);
    expect(seen.statuses).toEqual(["AI tagging 5 notes…", "AI tagged 3 notes · 2 encrypted notes skipped"]);
  });

  it("stops at a failed request with nothing written, and counts only notes written", async () => {
    const failing = fakes({ one: "x", two: new Error("API error 500: down"), three: "y" }, { "1.md": "one", "2.md": "two", "3.md": "three" });
    await tagNotesWithAi([note("1.md"), note("2.md"), note("3.md")], failing.deps);
    expect(failing.seen.requests).toHaveLength(2);
    expect(failing.seen.written).toEqual([]);
    expect(failing.seen.statuses.at(-1)).toBe("AI tag error: API error 500: down");

    const partly = fakes({ "": "tag" }, { "ok.md": "", "bad.md": "" });
    await tagNotesWithAi([note("ok.md"), note("bad.md"), note("gone.md")], partly.deps);
    // An unreadable note is asked about with no content.
    expect(partly.seen.requests[2]!.messages[0]!.content).toBe("Note content:\n\n");
    expect(partly.seen.statuses.at(-1)).toBe("AI tagged 2 notes, 1 failed (meta error: denied)");

    const single = fakes({ "": "tag" }, { "ok.md": "" });
    await tagNotesWithAi([note("ok.md")], single.deps);
    expect(single.seen.statuses).toEqual(["AI tagging 1 note…", "AI tagged 1 note"]);
  });

  it("sends nothing without a key, and asks for none when only encrypted notes are chosen", async () => {
    const { deps, seen } = fakes({}, {});
    await tagNotesWithAi([note("a.md")], { ...deps, ensureKey: () => Promise.resolve(false), readConfig: () => Promise.reject(new Error("none")) });
    expect(seen.requests).toEqual([]);
    expect(seen.statuses).toEqual([]);
    await tagNotesWithAi([note("vault:x.md", [], true)], deps);
    expect(seen.keysAsked).toEqual([]);
    expect(seen.statuses).toEqual(["AI tagged 0 notes · 1 encrypted note skipped"]);
  });
});
