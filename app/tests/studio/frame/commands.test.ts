import { describe, expect, it, vi } from "vitest";
import type { PluginApi } from "../../../src/plugins/host";
import { runStudioCommand } from "../../../src/studio/frame/commands";
import { studioTools } from "../../../src/studio/frame/tools";

describe("runStudioCommand", () => {
  it("runs a tool whose slot is filled, and says so in the status when it is empty", () => {
    const setStatus = vi.fn();
    const api = { setStatus } as unknown as PluginApi;
    const opened = vi.fn();
    studioTools.openKanakku = opened;
    runStudioCommand(api, { id: "carnatic.kanakku", title: "Carnatic: kanakku workbench (mora/korvai)", tool: "openKanakku" });
    expect(opened).toHaveBeenCalledOnce();
    delete studioTools.openKanakku;
    runStudioCommand(api, { id: "carnatic.kanakku", title: "Carnatic: kanakku workbench (mora/korvai)", tool: "openKanakku" });
    expect(setStatus).toHaveBeenCalledWith("Carnatic: kanakku workbench (mora/korvai) is not available in this build");
  });
});
