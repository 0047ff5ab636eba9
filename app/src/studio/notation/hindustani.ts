// The Hindustani raga and taal tables. Constant data.

/** One Hindustani raga. Swaras are letters of "S r R g G m M P d D n N", "+" upper and "-" lower octave. */
export interface HindustaniRaga {
  name: string;
  thaat: string;
  aroha: readonly string[];
  avaroha: readonly string[];
  vadi: string;
  samvadi: string;
  pakad: string;
  /** Time of performance. */
  samay: string;
  jaati: string;
  /** Swaras sung with a slow oscillation. */
  andolan?: readonly string[];
}

/** One Hindustani taal. */
export interface Taal {
  name: string;
  aliases?: readonly string[];
  /** Beats per cycle. */
  matras: number;
  /** Section lengths, summing to `matras`. */
  vibhags: readonly number[];
  /** One per vibhag: "x" sam, a digit for a tali, "0" for khali. */
  marks: readonly string[];
  /** One bol per matra, "-" for a rest. */
  theka: readonly string[];
}

function raga(
  name: string,
  thaat: string,
  aroha: string,
  avaroha: string,
  vadi: string,
  samvadi: string,
  pakad: string,
  samay: string,
  jaati: string,
  andolan?: string,
): HindustaniRaga {
  const row: HindustaniRaga = {
    name, thaat, aroha: aroha.split(" "), avaroha: avaroha.split(" "), vadi, samvadi, pakad, samay, jaati,
  };
  if (andolan !== undefined) {
    row.andolan = andolan.split(" ");
  }
  return row;
}

/** The Hindustani raga table: row key -> raga, in table order. */
export const hindustaniRagaTable: { readonly ragas: Readonly<Record<string, HindustaniRaga>> } = {
  ragas: {
    yaman: raga("Yaman", "Kalyan", "N- R G M D N S+", "S+ N D P M G R S", "G", "N",
      "N- R G, P M G R, N- R S", "Evening (first quarter of night)", "sampurna"),
    bhairav: raga("Bhairav", "Bhairav", "S r G m P d N S+", "S+ N d P m G r S", "d", "r",
      "G m d d P, andolan on r and d", "Dawn", "sampurna", "r d"),
    bhairavi: raga("Bhairavi", "Bhairavi", "S r g m P d n S+", "S+ n d P m g r S", "m", "S",
      "g m d P, S r g m", "Morning; concert closer", "sampurna"),
    kafi: raga("Kafi", "Kafi", "S R g m P D n S+", "S+ n D P m g R S", "P", "R",
      "S S R R g g m m P", "Late evening", "sampurna"),
    khamaj: raga("Khamaj", "Khamaj", "S G m P D N S+", "S+ n D P m G R S", "G", "N",
      "G m P D n D, m P D S+", "Late evening", "shadav-sampurna"),
    bilawal: raga("Bilawal", "Bilawal", "S R G m P D N S+", "S+ N D P m G R S", "D", "G",
      "G R G P, D N D P", "Morning", "sampurna"),
    asavari: raga("Asavari", "Asavari", "S R m P d S+", "S+ n d P m g R S", "d", "g",
      "R m P, d m P d S+", "Late morning", "audav-sampurna"),
    todi: raga("Todi (Miyan ki)", "Todi", "S r g M d N S+", "S+ N d P M g r S", "d", "g",
      "d N S+, M g r, andolan on r and g", "Late morning", "sampurna", "r g"),
    purvi: raga("Purvi", "Purvi", "S r G M P d N S+", "S+ N d P M G r S", "G", "N",
      "N- r G, M G, r G r S", "Sunset", "sampurna"),
    marwa: raga("Marwa", "Marwa", "S r G M D N S+", "S+ N D M G r S", "r", "D",
      "D M G r, r G M D", "Sunset", "shadav (no Pa)"),
    bhupali: raga("Bhupali", "Kalyan", "S R G P D S+", "S+ D P G R S", "G", "D",
      "G R S D-, S R G P G", "Early night", "audav"),
    des: raga("Des", "Khamaj", "S R m P N S+", "S+ n D P m G R S", "R", "P",
      "R m P N S+, S+ n D P, m G R", "Second quarter of night; monsoon", "audav-sampurna"),
    malkauns: raga("Malkauns", "Bhairavi", "S g m d n S+", "S+ n d m g S", "m", "S",
      "g m d m g S, n- S g m", "Midnight", "audav"),
    darbari: raga("Darbari Kanada", "Asavari", "S R g m P d n S+", "S+ d n P m P g R S", "R", "P",
      "slow andolan on g and d; g R S, d n- S", "Midnight", "sampurna", "g d"),
    bageshri: raga("Bageshri", "Kafi", "n- S g m D n S+", "S+ n D m g R S", "m", "S",
      "S g m D n D, m g R S", "Midnight", "shadav-sampurna"),
  },
};

function taal(name: string, matras: number, vibhags: string, marks: string, theka: string): Taal {
  return {
    name,
    matras,
    vibhags: vibhags.split(" + ").map(Number),
    marks: marks.split(" "),
    theka: theka.split(" "),
  };
}

/** The taal table: row key -> taal, in table order. */
export const taalTable: { readonly taals: Readonly<Record<string, Taal>> } = {
  taals: {
    teentaal: taal("Teentaal", 16, "4 + 4 + 4 + 4", "x 2 0 3",
      "Dha Dhin Dhin Dha Dha Dhin Dhin Dha Dha Tin Tin Ta Ta Dhin Dhin Dha"),
    tilwada: taal("Tilwada", 16, "4 + 4 + 4 + 4", "x 2 0 3",
      "Dha TiRaKiTa Dhin Dhin Dha Dha Tin Tin Ta TiRaKiTa Dhin Dhin Dha Dha Dhin Dhin"),
    addha: {
      ...taal("Addha", 16, "4 + 4 + 4 + 4", "x 2 0 3", "Dha Dhi - Dha Dha Dhi - Dha Dha Ti - Ta Ta Dhi - Dha"),
      aliases: ["Sitarkhani"],
    },
    ektaal: taal("Ektaal", 12, "2 + 2 + 2 + 2 + 2 + 2", "x 0 2 0 3 4",
      "Dhin Dhin DhaGe TiRaKiTa Tu Na Kat Ta DhaGe TiRaKiTa Dhin Na"),
    jhaptaal: taal("Jhaptaal", 10, "2 + 3 + 2 + 3", "x 2 0 3", "Dhi Na Dhi Dhi Na Ti Na Dhi Dhi Na"),
    rupak: taal("Rupak", 7, "3 + 2 + 2", "0 2 3", "Tin Tin Na Dhin Na Dhin Na"),
    keherwa: taal("Keherwa", 8, "4 + 4", "x 0", "Dha Ge Na Ti Na Ka Dhi Na"),
    dadra: taal("Dadra", 6, "3 + 3", "x 0", "Dha Dhi Na Dha Ti Na"),
    deepchandi: taal("Deepchandi", 14, "3 + 4 + 3 + 4", "x 2 0 3", "Dha Dhin - Dha Dha Tin - Ta Tin - Dha Dha Dhin -"),
    jhoomra: taal("Jhoomra", 14, "3 + 4 + 3 + 4", "x 2 0 3",
      "Dhin -Dha TiRaKiTa Dhin Dhin DhaGe TiRaKiTa Tin -Ta TiRaKiTa Dhin Dhin DhaGe TiRaKiTa"),
    dhamar: taal("Dhamar", 14, "5 + 2 + 3 + 4", "x 2 0 3", "Ka Dhi Ta Dhi Ta Dha - Ga Ti Ta Ti Ta Ta -"),
  },
};
