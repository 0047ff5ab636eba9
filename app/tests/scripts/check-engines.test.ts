import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { DEBIAN_12_NODE, admits, refusing } from "../../scripts/check-engines.mjs";

describe("the engines check", () => {
  // The ranges that packages in the lock have declared, and a few more forms.
  it.each([
    [">=18", true],
    [">= 20", false],
    ["^20.19.0 || >=22.12.0", false],
    ["^18.0.0 || ^20.0.0 || >=22.0.0", true],
    ["^8.16.0 || ^10.6.0 || >=11.0.0", true],
    ["^10 || ^12 || ^13.7 || ^14 || >=15.0.1", true],
    [">=0.10", true],
    ["*", true],
    ["18.x", true],
    ["18", true],
    ["~18.19", false],
    ["~18.20.1", true],
    ["^18.21", false],
    [">=14.17 <19", true],
    [">18.20 <=18", false],
    ["<=18.20", true],
    ["<18.20.4", false],
    ["16 - 18", true],
    ["16 - 18.20.3", false],
    ["^0.10.0", false],
  ])("reads %j as %s for Node 18.20.4", (range, expected) => {
    expect(admits(range, DEBIAN_12_NODE)).toBe(expected);
  });

  it("names a package that asks for a newer Node, and spares the page-only ones", () => {
    const lock = {
      packages: {
        "": { engines: { node: ">=99" } },
        "node_modules/vite": { version: "7.3.8", engines: { node: "^20.19.0 || >=22.12.0" } },
        "node_modules/vitest/node_modules/vite": { version: "7.1.0", engines: { node: ">=20" } },
        "node_modules/marked": { version: "16.4.2", engines: { node: ">= 20" } },
        "node_modules/esbuild": { version: "0.25.9", engines: { node: ">=18" } },
        "node_modules/d3": { version: "7.9.2" },
      },
    };
    expect(refusing(lock)).toEqual([
      "vite@7.3.8 needs Node ^20.19.0 || >=22.12.0",
      "vite@7.1.0 needs Node >=20",
    ]);
  });

  it("finds every package of the app's lock runnable on Debian 12's Node", () => {
    const lock = JSON.parse(readFileSync(join(__dirname, "..", "..", "package-lock.json"), "utf8"));
    expect(refusing(lock)).toEqual([]);
  });
});
