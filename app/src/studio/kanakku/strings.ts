// Every text of the kanakku workbench.

export const kanakkuTexts = {
  title: "🧮 Kanakku workbench",
  line: "The arithmetic of landing on sam: pick tala · gati · eduppu, and every valid mora (statement×3 + equal gaps), expanding series and partition fill is enumerated — insert any as playable <code>Ko:</code> lines.",
  gati: (gati: number) => `gati ${gati}`,
  gatiTip: "gati / nadai",
  cycles: ["1 cycle", "2 cycles"] as const,
  cyclesTip: "avartanas to fill",
  eduppu: "eduppu",
  eduppuTip: "start offset in pulses (rests before the first sollu)",
  modes: [
    ["mora", "Moras"],
    ["series", "Expanding series"],
    ["partition", "Partitions"],
  ] as const,
  insert: "⤵ Insert",
  close: "Close",
  info: (tala: string, aksharas: number, gati: number, cycles: number, eduppu: number, fill: number) =>
    `${tala} = ${aksharas} aksharas × gati ${gati} × ${cycles} = ${aksharas * gati * cycles} pulses`
    + (eduppu !== 0 ? ` − eduppu ${eduppu} = ${fill} to fill` : ""),
  mora: (phrase: number, gap: number, fill: number) => `Mora: 3×${phrase} + 2×${gap} = ${fill}`,
  series: (start: number, step: number, gap: number, fill: number) =>
    `Series: ${start} + ${start + step} + ${start + 2 * step}${gap !== 0 ? ` (gaps ${gap})` : ""} = ${fill}`,
  partition: (parts: readonly number[], fill: number) => `Partition: ${parts.join(" + ")} = ${fill}`,
  none: {
    mora: "No 3p+2g mora fits — try a different gati, eduppu or 2 cycles.",
    series: "No expanding series fits this pulse count.",
    partition: "No 3/4/5 partition fits this pulse count.",
  },
  comment: (title: string, tala: string, gati: number, eduppu: number) =>
    `// ${title} — ${tala} × gati ${gati}${eduppu !== 0 ? ` · eduppu ${eduppu}` : ""}`,
  inserted: (title: string) => `inserted: ${title}`,
} as const;
