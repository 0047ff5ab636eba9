// The core plugin graph-view: the workspace as a force-directed graph of
// notes, wiki links and tags over the whole window.

import { errorText, getVaultGraph } from "../../backend";
import type { Plugin, PluginApi } from "../host";
import { strings } from "./strings";
import { openGraphView, type GraphViewHandle } from "./view";

export { createLayout, graphCounts, hitTest, nodeRadius, simulationStep, type GraphLayout } from "./model";

let openView: GraphViewHandle | null = null;

/** Builds the graph of the open folder and shows it; the status line says why when there is none. */
async function showGraph(api: PluginApi): Promise<void> {
  const root = api.getVaultRoot();
  if (root === "") {
    api.setStatus(strings.noFolder);
    return;
  }
  api.setStatus(strings.building);
  let graph;
  try {
    graph = await getVaultGraph({ root });
  } catch (error) {
    api.setStatus(`${strings.error}: ${errorText(error)}`);
    return;
  }
  if (api.getVaultRoot() !== root) {
    // Another folder was opened meanwhile: this graph is not of it.
    return;
  }
  api.setStatus("");
  const nodes = Array.isArray(graph?.nodes) ? graph.nodes : [];
  if (nodes.length === 0) {
    api.setStatus(strings.empty);
    return;
  }
  openView?.close();
  const view = openGraphView(
    { nodes, links: Array.isArray(graph.links) ? graph.links : [] },
    (rel) => api.openPath(`${root}/${rel}`),
    () => {
      if (openView === view) {
        openView = null;
      }
    },
  );
  openView = view;
}

/** The Graph View plugin. */
export const graphViewPlugin: Plugin = {
  id: "graph-view",
  name: strings.name,
  description: strings.description,
  core: true,
  defaultEnabled: true,
  onload(api) {
    api.registerCommand({ id: "graph.open", title: strings.command, run: () => showGraph(api) });
  },
  onunload() {
    openView?.close();
  },
};
