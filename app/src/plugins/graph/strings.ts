// The texts of the knowledge graph.

/** The Graph View plugin's texts. */
export const strings = {
  name: "Graph View",
  description: "Force-directed graph of notes, [[links]] and #tags.",
  command: "Open knowledge graph",
  noFolder: "Open a vault first to see its graph.",
  building: "building graph…",
  error: "graph error",
  empty: "No notes to graph yet.",
  title: "Knowledge graph",
  counts: (notes: number, tags: number, links: number) => `${notes} notes · ${tags} tags · ${links} links`,
  close: "Close",
} as const;
