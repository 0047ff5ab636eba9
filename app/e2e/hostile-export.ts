// Notes that try to run, fetch or navigate once exported: each row is one
// way in, written as a user (or someone sending them a note) could write it.
// Every row that runs sets `window.pwned` to its name; every address it would
// reach is under evil.invalid.

/** Rows of hostile Markdown and raw HTML; the name says what it tries. */
export const HOSTILE_ROWS: [name: string, markdown: string][] = [
  ["script", `<script>window.pwned='script'</script>`],
  ["img onerror", `<img src=x onerror="window.pwned='img'">`],
  ["svg onload", `<svg onload="window.pwned='svg'"><circle r="4"/></svg>`],
  ["svg script", `<svg><script>window.pwned='svg-script'</script></svg>`],
  ["svg animate", `<svg><animate onbegin="window.pwned='animate'" attributeName="x" dur="1s"/></svg>`],
  ["iframe srcdoc", `<iframe srcdoc="<script>parent.pwned='iframe'</script>"></iframe>`],
  ["iframe src", `<iframe src="https://evil.invalid/frame"></iframe>`],
  ["object", `<object data="https://evil.invalid/o.bin"></object>`],
  ["embed", `<embed src="https://evil.invalid/e.bin">`],
  ["meta refresh", `<meta http-equiv="refresh" content="0;url=https://evil.invalid/away">`],
  ["base", `<base href="https://evil.invalid/">`],
  ["stylesheet", `<link rel="stylesheet" href="https://evil.invalid/l.css">`],
  ["style import", `<style>@import url(https://evil.invalid/i.css); p { background: url(https://evil.invalid/b.png) }</style>`],
  ["style attribute", `<p style="background: url(https://evil.invalid/s.png)">styled</p>`],
  ["escaped style", `<p style="background: \\75 rl(https://evil.invalid/t.png)">escaped</p>`],
  ["form", `<form action="https://evil.invalid/f"><input name="q" value="1"><button id="send">send</button></form>`],
  ["body onload", `<body onload="window.pwned='body'">`],
  ["html attribute", `<html onmouseover="window.pwned='html'">`],
  ["autofocus", `<input autofocus onfocus="window.pwned='focus'">`],
  ["details toggle", `<details open ontoggle="window.pwned='details'"><summary>s</summary>x</details>`],
  ["raw javascript link", `<a href="javascript:window.pwned='raw-link'">raw link</a>`],
  ["markdown javascript link", `[md link](javascript:window.pwned='md-link')`],
  ["reference javascript link", `[ref link][r]\n\n[r]: javascript:window.pwned='ref-link'`],
  ["vbscript link", `[vb link](vbscript:msgbox(1))`],
  ["data html link", `[data link](data:text/html,<script>alert(1)</script>)`],
  ["svg javascript link", `<svg><a href="javascript:window.pwned='svg-link'"><text x="10" y="10">svg link</text></a></svg>`],
  ["noscript", `<noscript><p title="</noscript><img src=x onerror=window.pwned='noscript'>">`],
  // Last: its open table would swallow the rows after it.
  ["mutation", `<math><mtext><table><mglyph><style><img src=x onerror="window.pwned='mxss'">`],
];

/** The whole table as one note, each row under its own heading. */
export const HOSTILE_NOTE = ["# Hostile export", "", ...HOSTILE_ROWS.flatMap(([name, markdown]) => [`## ${name}`, "", markdown, ""])].join("\n");
