// Notes and steps shared by the music studio's end-to-end tests.

import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync } from "node:fs";
import { join } from "node:path";
import type { Locator, Page } from "playwright-core";
import { kritiTemplateBody, starterExample } from "../src/studio/grid/model/starters";
import { kritiTable } from "../src/studio/notation/kritis";
import { distPath } from "./fixtures";

/** A note with a Carnatic block (a swara outside its raga, a sangati, a konnakkol line) and a Hindustani one. */
export const TWO_SYSTEMS = [
  "# Practice",
  "",
  "Two blocks, one of each system.",
  "",
  "```carnatic",
  "raga: Mohanam",
  "tala: Adi",
  "composer: Tyagaraja",
  "kriti: Nannu Palimpa",
  "sruti: C4",
  "",
  "section: Pallavi",
  "Sw: S R G ( P D ) | P G | R S ||",
  "Sa: nan nu pa li mpa | na da | chi vi ||",
  "sangati:",
  "Sw: S R G ( P D+ ) | P G | R S ||",
  "section: Anupallavi",
  "Sw: G P D S+ | ( S+ D P ) G | R M ||",
  "Ko: Ta Ka Dhi Mi | Ta Ka | Ta Ki ||",
  "```",
  "",
  "```hindustani",
  "raga: Yaman",
  "taal: Teentaal",
  "tempo: 80",
  "",
  "Sw: N- R G M | D N S+ - | S+ N D P | M G R S ||",
  "```",
  "",
].join("\n");

/**
 * A note whose syllables and meanings are wider than their swaras: the example starter in Mohanam (short syllables
 * under wide swara cells), a Kalyani row with Western names and meanings whose "la" and "E" belong under G, its sangati
 * with marks of every kind, a row without lyrics whose Western names and meanings are wider than a preview pane, and a
 * bandish line.
 */
export const LONG_LYRICS = [
  "# Long lyrics",
  starterExample,
  "```carnatic",
  "raga: Kalyani",
  "tala: Adi",
  "western: relative",
  "",
  "section: Pallavi",
  "Sw: S R G M | P , D N | S+ , ||",
  "Sa: kamala vaasini la _ | sarasija _ naabha sodari | ambaa _ ||",
  "Me: lotus_dweller _ _ _ | the_lotus-naveled_one's _ _ sister | mother _ ||",
  "sangati:",
  "Sw: S R~ G M+ | P , D- N | S+ ; ||",
  "Sa: kamala vaasini la _ | sarasija _ naabha sodari | ambaa _ ||",
  "",
  "S R G M P D N S+ | S+ N D P M G R S ||",
  "Me: the_tonic the_second the_third the_sharp_fourth the_fifth the_sixth the_seventh the_upper_tonic | and_down_again _ _ _ _ _ _ home ||",
  "```",
  "",
  "```hindustani",
  "raga: Yaman",
  "taal: Teentaal",
  "",
  "Sw: N- R G M | D N S+ , | S+ N D P | M G R S ||",
  "Sa: eri aali piya _ | bina sakhi _ _ | kala na parata _ | mohe chain _ _ ||",
  "```",
  "",
].join("\n");

/** A prose line long enough to wrap several times in any editor pane. */
export const LONG_PROSE =
  "A long line of prose about the lesson, which wraps at the pane's width however wide the grid below it may be, " +
  "and never runs past the window's edge however narrow the window: the grid scrolls inside its own box instead.";

/** A note whose block has a row with lyrics (whose columns never wrap) far wider than an editor pane, and prose around it. */
export const WIDE_BLOCK = [
  "# Wide",
  "",
  LONG_PROSE,
  "",
  "```carnatic",
  "raga: Kalyani",
  "tala: Adi",
  "",
  "Sw: S R G M P D N S+ | S+ N D P M G R S | S R G M | P D N S+ | S+ N D P M G R S ||",
  "Sa: ka ma la vaa si ni la sa | ra si ja naa bha so da ri | am baa ni ja | ka ru naa _ | sa da paa hi maam _ _ _ ||",
  "```",
  "",
  "The last line of the note.",
  "",
].join("\n");

const vatapi = kritiTable.kritis.find((kriti) => kriti.id === "vatapi-ganapatim")!;

/**
 * A composition with lyrics, as a user fills in a kriti's template: every mark a swara can carry between its two
 * blocks (gamakas, octaves, speed, a swara outside the raga, a sangati's change; komal and tivra swaras in a Todi
 * bandish), Western names and meanings under the lyrics, and a konnakkol line.
 */
export const FILLED_KRITI = kritiTemplateBody(vatapi)
  .replace("tala: Adi\n", "tala: Adi\nwestern: relative\nsruti: C4\n")
  .replace(
    "section: Pallavi\nSw: \nSa: \n",
    [
      "section: Pallavi",
      "Sw: P~ , N S+ | N P | G~ R ||",
      "Sa: vaa _ taa pi | ga na | pa tim ||",
      "Me: Vatapi _ _ _ | Ganapati _ | I_worship _ ||",
      "sangati:",
      "Sw: P~ , N S+ | ( N S+ ) P | G~ R- ||",
      "Sa: vaa _ taa pi | ga na | pa tim ||",
      "",
    ].join("\n"),
  )
  .replace(
    "section: Anupallavi\nSw: \nSa: \n",
    [
      "section: Anupallavi",
      "Sw: S R G P | N S+ | R+ S+ ||",
      "Sa: bhoo ta di | sam se | vi tam ||",
      "Ko: Ta Ka Dhi Mi | Ta Ka | Ta Ki ||",
      "",
    ].join("\n"),
  )
  .replace(
    "section: Charanam\nSw: \nSa: \n",
    ["section: Charanam", "Sw: G R S N- | S R | G M ||", "Sa: vee ta raa gi | na m | vi ne ||", ""].join("\n"),
  )
  .concat(
    [
      "",
      "```hindustani",
      "raga: Todi",
      "taal: Ektaal",
      "",
      "Sw: S r | g M | d , | N S+ | N d | M g ||",
      "Sa: ga ru | va _ | pa _ | ra ma | la ga | ta hai ||",
      "```",
      "",
    ].join("\n"),
  );

const sarojadala = kritiTable.kritis.find((kriti) => kriti.id === "sarojadala-netri")!;

/** Seven avartanas of Adi in Mohanam on one line, with a syllable under every swara. */
const SEVEN_AVARTANAS = [
  "Sw: G P D S+ | D P | G R || S R G P | D S+ | D P || G P D P | G R | S R || G , G P | D , D S+ || S+ D P G | R G | P D || S+ R+ S+ D | P G | R S || R , G P | D P | G R ||",
  "Sa: ni ja ma ra | sa ma | na ga || ra ja pu ri | vi ha | ri ni || gu ru gu ha | va ra | da ya || ka _ la sa | ka _ ra ni || bhu va na ma | dhu ka | ra ni || sa ra ma na | ma na | ka ra || sa _ mo ha | na ni | tyam _ ||",
].join("\n");

/**
 * A note whose rows are wider than a printed A4 page: a kriti from its template, its pallavi line of two avartanas
 * with meanings and Western names under the lyrics; a Teentaal bandish line of 16 matras with lyrics; a line of
 * seven Adi avartanas with lyrics, and one of five avartanas of swaras alone.
 */
export const WIDE_ROWS = kritiTemplateBody(sarojadala)
  .replace("tala: Adi\n", "tala: Adi\nwestern: relative\nsruti: D4\n")
  .replace(
    "section: Pallavi\nSw: \nSa: \n",
    [
      "section: Pallavi",
      "Sw: S , N D | P M | G M || P D N S+ | N D | P M ||",
      "Sa: sa _ ro ja | da la | ne tri || hi ma gi ri | ku ma | ri ni ||",
      "Me: lotus _ petal _ | eyed _ | one _ || snowy _ mountain's _ | maid- _ | en _ ||",
      "",
    ].join("\n"),
  )
  .concat(
    [
      "",
      "A bandish in Yaman:",
      "",
      "```hindustani",
      "raga: Yaman",
      "taal: Teentaal",
      "",
      "section: Sthayi",
      "Sw: N- R G M | D N S+ , | S+ N D P | M G R S ||",
      "Sa: e ri aa li | pi ya bi na | sa khi ka la | na pa ra ta ||",
      "```",
      "",
      "Seven avartanas on one line:",
      "",
      "```carnatic",
      "raga: Mohanam",
      "tala: Adi",
      "",
      SEVEN_AVARTANAS,
      "",
      "S R G P | D S+ | D P || S+ D P G | R G | P D || G P D S+ | R+ S+ | D P || G R S R | G P | D S+ || S+ D P G | P G | R S ||",
      "```",
      "",
    ].join("\n"),
  );

/**
 * How far the cells of each row's lines stand from the swara in their column: the rows and cells compared, and a
 * line for every cell (bars included) whose centre is more than 2 px from its swara's or that does not stand below
 * it (a row broken over several lines on paper keeps each cell under its swara), every line of another length, and
 * every cell whose text is wider than the cell (it runs into its neighbours). A cell's centre is its text's, so a
 * text drawn off the middle of its box counts as astray too.
 */
export async function columnDrift(rows: Locator): Promise<{ rows: number; cells: number; strays: string[] }> {
  return rows.evaluateAll((elements) => {
    const strays: string[] = [];
    const centre = (cell: Element, index: number): number => {
      const box = cell.getBoundingClientRect();
      if (!cell.textContent?.trim()) return box.left + box.width / 2;
      const range = document.createRange();
      range.selectNodeContents(cell);
      const text = range.getBoundingClientRect();
      if (text.width > box.width + 0.5) strays.push(`row ${index}: "${cell.textContent}" is ${text.width.toFixed(1)} px wide in a ${box.width.toFixed(1)} px cell`);
      return text.left + text.width / 2;
    };
    let cells = 0;
    elements.forEach((row, index) => {
      // A line's cells in order, through every segment the row is cut into.
      const line = (kind: string) => [...row.querySelectorAll(`.cn-line.${kind} > *`)];
      const columns = line("cn-swaras").map((swara) => ({ swara, at: centre(swara, index), bottom: swara.getBoundingClientRect().bottom }));
      for (const kind of ["cn-western", "cn-lyrics", "cn-meaning"]) {
        if (row.querySelector(`.cn-line.${kind}`) === null) continue;
        const under = line(kind);
        if (under.length !== columns.length) {
          strays.push(`row ${index}: ${kind} has ${under.length} cells for ${columns.length} swaras`);
        }
        under.forEach((cell, column) => {
          if (columns[column] === undefined) return;
          const { swara, at, bottom } = columns[column];
          cells += 1;
          const off = centre(cell, index) - at;
          const below = cell.getBoundingClientRect().top - bottom;
          if (Math.abs(off) > 2) {
            strays.push(`row ${index}: ${cell.className} "${cell.textContent}" ${off.toFixed(1)} px from ${swara.className} "${swara.textContent}"`);
          }
          if (below < -1 || below > 60) {
            strays.push(`row ${index}: ${cell.className} "${cell.textContent}" ${below.toFixed(1)} px below ${swara.className} "${swara.textContent}"`);
          }
        });
      }
    });
    return { rows: elements.length, cells, strays };
  });
}

/** The studio chunk's address in the served page. */
export function studioChunk(): string {
  const chunk = readdirSync(join(distPath(), "assets")).find((name) => /^studio-[A-Z0-9]+\.js$/.test(name));
  if (chunk === undefined) {
    throw new Error("no studio chunk in the build");
  }
  return `/assets/${chunk}`;
}

/** Loads the studio's chunk into the page as `globalThis.studio` (the page's own loader gets the same module). */
export async function exposeStudio(page: Page): Promise<void> {
  // Given as text: the test runner would rewrite an import() in a function.
  await page.evaluate(`import(${JSON.stringify(studioChunk())}).then((module) => { globalThis.studio = module; })`);
}

/** The items of a grid (its sections, sangatis, rows and konnakkol lines) in order, in whatever boxes paper keeps them together. */
export const GRID_ITEMS = ".cn-grid :is(.cn-section, .cn-sangati, .cn-row, .cn-konnakkol)";

/** The live grids of the main editor. */
export const liveGrids = (page: Page) => page.locator("#editor .cm-content .cn-block.cn-inline");

/** Screenshots of the page in both themes (switched under any open dialog) when ORLUMI_SCREENSHOTS names a folder, for a person to look at. */
export async function shoot(page: Page, name: string): Promise<void> {
  const shots = process.env.ORLUMI_SCREENSHOTS;
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  const theme = (dark: boolean) => page.evaluate((on) => document.documentElement.setAttribute("data-theme", on ? "dark" : ""), dark);
  await page.screenshot({ path: join(shots, `${name}-light.png`) });
  await theme(true);
  await page.screenshot({ path: join(shots, `${name}-dark.png`) });
  await theme(false);
}

/**
 * Writes a sung line as a 44.1 kHz mono WAV made by sox: each frequency for `seconds`, with its second and third
 * harmonics, at a third of full scale; `effects` follow (e.g. padding), `format` goes before the file (e.g. bits).
 */
export function writeSungTones(path: string, hz: readonly number[], seconds: number, effects: readonly string[] = [], format: readonly string[] = []): void {
  const parts = hz.flatMap((f, index) => [...(index ? [":"] : []), "synth", String(seconds), "sine", String(f), "sine", String(2 * f), "sine", String(3 * f)]);
  execFileSync("sox", ["-n", "-r", "44100", "-c", "1", ...format, path, ...parts, "remix", "-", "vol", "0.3", ...effects]);
}
