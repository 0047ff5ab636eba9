// The Carnatic tala table. Constant data.

/** One Carnatic tala. */
export interface Tala {
  /** Display name. */
  name: string;
  /** Full name in the suladi scheme, such as "Chatushra-jaati Triputa" (absent for the chapu talas). */
  system?: string;
  /** Angas in order: "laghu:{n}", "drutam" or "anudrutam". */
  angas?: readonly string[];
  /** Beat groups of a chapu tala, whole numbers joined by " + ". */
  pattern?: string;
  /** Beats in one avartana. */
  aksharas: number;
}

/** The tala table: row key -> tala, in table order. */
export const talaTable: { readonly talas: Readonly<Record<string, Tala>> } = {
  talas: {
    adi: { name: "Adi", system: "Chatushra-jaati Triputa", angas: ["laghu:4", "drutam", "drutam"], aksharas: 8 },
    rupaka: { name: "Rupaka", system: "Suladi Rupaka", angas: ["drutam", "laghu:4"], aksharas: 6 },
    triputa: { name: "Triputa", system: "Tishra-jaati Triputa", angas: ["laghu:3", "drutam", "drutam"], aksharas: 7 },
    jhampa: { name: "Jhampa", system: "Misra-jaati Jhampa", angas: ["laghu:7", "anudrutam", "drutam"], aksharas: 10 },
    matya: { name: "Matya", system: "Chatushra-jaati Matya", angas: ["laghu:4", "drutam", "laghu:4"], aksharas: 10 },
    dhruva: {
      name: "Dhruva",
      system: "Chatushra-jaati Dhruva",
      angas: ["laghu:4", "drutam", "laghu:4", "laghu:4"],
      aksharas: 14,
    },
    ata: { name: "Ata", system: "Khanda-jaati Ata", angas: ["laghu:5", "laghu:5", "drutam", "drutam"], aksharas: 14 },
    eka: { name: "Eka", system: "Chatushra-jaati Eka", angas: ["laghu:4"], aksharas: 4 },
    misra_chapu: { name: "Misra Chapu", pattern: "3 + 4", aksharas: 7 },
    khanda_chapu: { name: "Khanda Chapu", pattern: "2 + 3", aksharas: 5 },
  },
};
