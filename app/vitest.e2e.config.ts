import { defineConfig } from "vitest/config";

// End-to-end tests: Debian's chromium against `orlumi-bridge --serve` (see e2e/fixtures.ts).
export default defineConfig({
  test: {
    include: ["e2e/**/*.e2e.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // The page starts in a browser that shares the machine with builds.
    expect: { poll: { timeout: 20_000, interval: 50 } },
    // Each test starts its own bridge and browser; a few at a time is plenty.
    maxWorkers: 2,
    minWorkers: 1,
  },
});
