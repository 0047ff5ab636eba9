import { expect, it } from "vitest";
import { corePluginsPath, corePluginStateProblem, corePluginStateText, readCorePluginState } from "../../../src/plugins/switches/model";

it("reads the switches of a JSON object and nothing from anything else", () => {
  expect([...readCorePluginState('{"graph-view": false, "tasks": true, "x": null}')]).toEqual([
    ["graph-view", false],
    ["tasks", true],
    ["x", null],
  ]);
  for (const text of ["", "null", "[true]", "42", "{broken", '"tasks"']) {
    expect(readCorePluginState(text).size).toBe(0);
  }
});

it("writes every switch, two-space indented, without a final line break", () => {
  const state = readCorePluginState('{"graph-view": false}');
  state.set("tasks", false);
  expect(corePluginStateText(state)).toBe('{\n  "graph-view": false,\n  "tasks": false\n}');
  expect(corePluginsPath("/notes")).toBe("/notes/.orlumi/core-plugins.json");
});

it("tells a file that holds no switches because it is broken from one that holds none", () => {
  for (const text of ['{"tasks": false}', "{}", "null"]) {
    expect(corePluginStateProblem(text), text).toBeNull();
  }
  expect(corePluginStateProblem('{"tasks": false,}')).toMatch(/^not valid JSON \(/);
  expect(corePluginStateProblem("")).toBe("the file is empty");
  expect(corePluginStateProblem('["tasks"]')).toBe('the file is ["tasks"], not an object');
});
