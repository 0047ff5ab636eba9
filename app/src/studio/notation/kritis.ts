// The famous kritis the side panel offers as note templates. Constant data.

/** One kriti: its id, title, composer's full name, raga and tala as the tables name them. */
export interface Kriti {
  id: string;
  name: string;
  composer: string;
  raga: string;
  tala: string;
}

const tyagaraja = "Tyagaraja";
const dikshitar = "Muthuswami Dikshitar";
const syamaSastri = "Syama Sastri";

function kriti(id: string, name: string, composer: string, raga: string, tala: string): Kriti {
  return { id, name, composer, raga, tala };
}

/** The 30 kritis, ten of each composer, in panel order. */
export const kritiTable: { readonly kritis: readonly Kriti[] } = {
  kritis: [
    kriti("endaro-mahanubhavulu", "Endaro Mahanubhavulu", tyagaraja, "Sri", "Adi"),
    kriti("jagadananda-karaka", "Jagadananda Karaka", tyagaraja, "Nata", "Adi"),
    kriti("sadhinchane", "Sadhinchane", tyagaraja, "Arabhi", "Adi"),
    kriti("kana-kana-ruchira", "Kana Kana Ruchira", tyagaraja, "Varali", "Adi"),
    kriti("duduku-gala", "Duduku Gala", tyagaraja, "Gaula", "Adi"),
    kriti("nagumomu", "Nagumomu Galavani", tyagaraja, "Abheri", "Adi"),
    kriti("nannu-palimpa", "Nannu Palimpa", tyagaraja, "Mohanam", "Adi"),
    kriti("chakkani-raja", "Chakkani Raja Marga", tyagaraja, "Kharaharapriya", "Adi"),
    kriti("raghunayaka", "Raghunayaka", tyagaraja, "Hamsadhwani", "Adi"),
    kriti("koluvaiyunnade", "Koluvaiyunnade", tyagaraja, "Bhairavi", "Adi"),
    kriti("vatapi-ganapatim", "Vatapi Ganapatim", dikshitar, "Hamsadhwani", "Adi"),
    kriti("akshayalinga-vibho", "Akshayalinga Vibho", dikshitar, "Sankarabharanam", "Misra Chapu"),
    kriti("sri-subramanyaya", "Sri Subramanyaya Namaste", dikshitar, "Kambhoji", "Rupaka"),
    kriti("sri-nathadi", "Sri Nathadi Guruguho", dikshitar, "Mayamalavagowla", "Adi"),
    kriti("balagopala", "Balagopala", dikshitar, "Bhairavi", "Adi"),
    kriti("chintaya-ma", "Chintaya Ma Kanda", dikshitar, "Bhairavi", "Rupaka"),
    kriti("kamalamba-bhajare", "Kamalamba Bhajare", dikshitar, "Kalyani", "Rupaka"),
    kriti("himadrisute", "Himadrisute Pahimam", dikshitar, "Kalyani", "Rupaka"),
    kriti("sri-varalakshmi", "Sri Varalakshmi Namastubhyam", dikshitar, "Sri", "Khanda Chapu"),
    kriti("sri-mahaganapati", "Sri Mahaganapati Ravatumam", dikshitar, "Gaula", "Misra Chapu"),
    kriti("sarojadala-netri", "Sarojadala Netri", syamaSastri, "Sankarabharanam", "Adi"),
    kriti("palinchu-kamakshi", "Palinchu Kamakshi", syamaSastri, "Madhyamavati", "Adi"),
    kriti("rave-himagiri", "Rave Himagiri Kumari", syamaSastri, "Todi", "Adi"),
    kriti("marivere-gati", "Marivere Gati", syamaSastri, "Anandabhairavi", "Misra Chapu"),
    kriti("o-jagadamba", "O Jagadamba", syamaSastri, "Anandabhairavi", "Adi"),
    kriti("himachala-tanaya", "Himachala Tanaya", syamaSastri, "Anandabhairavi", "Adi"),
    kriti("durusuga", "Durusuga Kripajuchi", syamaSastri, "Saveri", "Adi"),
    kriti("sankari-sankuru", "Sankari Sankuru", syamaSastri, "Saveri", "Adi"),
    kriti("birana-varalichi", "Birana Varalichi", syamaSastri, "Kalyani", "Adi"),
    kriti("kamakshi-swarajati", "Kamakshi (Swarajati)", syamaSastri, "Bhairavi", "Misra Chapu"),
  ],
};

/** The last blank-separated word of a composer's name, as panel entries and template titles show it. */
export function composerShortName(composer: string): string {
  const words = composer.trim().split(/\s+/);
  return words[words.length - 1] ?? "";
}
