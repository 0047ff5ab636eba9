import { defineConfig } from "vitest/config";

// Unit tests: logic modules in Node, no browser and no back end.
export default defineConfig({
  test: {
    include: ["tests/**/*.test.ts"],
    environment: "node",
    setupFiles: ["tests/node-web-crypto.ts", "tests/yield-between-tests.ts"],
  },
});
