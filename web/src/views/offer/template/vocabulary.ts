/** A name of the template language: written in German, in English or by an alias. */
interface Term {
  de: string;
  en: string;
  aliases?: readonly string[];
  meaning: string;
}

export const VARIABLES = {
  guest: { de: "Gast", en: "guest", meaning: "Name des Gastes, wie eingegeben" },
  hotel: { de: "Hotel", en: "hotel", meaning: "Name des Hauses" },
  city: { de: "Stadt", en: "city", meaning: "Die Stadt" },
  rooms: { de: "Zimmer", en: "rooms", meaning: "Angebotene Zimmer mit Anzahl und Art" },
  roomCount: { de: "Anzahl Zimmer", en: "room count", meaning: "Zahl der Zimmer in Ziffern" },
  persons: {
    de: "Personen",
    en: "people",
    aliases: ["persons"],
    meaning: "Zahl der Personen, mit Wort",
  },
  arrival: { de: "Anreise", en: "arrival", meaning: "Tag der Anreise" },
  departure: { de: "Abreise", en: "departure", meaning: "Tag der Abreise" },
  stay: { de: "Aufenthalt", en: "stay", meaning: "Anreise bis Abreise in einer Zeile" },
  nights: { de: "Nächte", en: "nights", meaning: "Zahl der Nächte, mit Wort" },
  prices: { de: "Preise", en: "prices", meaning: "Preise je Zimmerart" },
  pricePerNight: {
    de: "Preis pro Nacht",
    en: "price per night",
    meaning: "Eine Nacht für alle Zimmer",
  },
  roomPrice: {
    de: "Zimmerpreis",
    en: "room price",
    meaning: "Alle Zimmer und Nächte, vor Zusätzen und Nachlass",
  },
  extras: { de: "Zusätze", en: "extras", meaning: "Eine Zeile je Zusatz" },
  discount: { de: "Nachlass", en: "discount", meaning: "Der Nachlass in einer Zeile" },
  total: { de: "Gesamt", en: "total", meaning: "Was der Aufenthalt insgesamt kostet" },
  limited: { de: "Knapp", en: "limited", meaning: "Ein Satz, wenn Nächte knapp sind" },
  validUntil: { de: "Gültig bis", en: "valid until", meaning: "Heute in drei Tagen" },
  today: { de: "Heute", en: "today", meaning: "Das heutige Datum" },
} as const satisfies Record<string, Term>;

export const CONDITIONS = {
  guest: { de: "Gast", en: "guest", meaning: "Ein Name ist eingegeben" },
  limited: { de: "knapp", en: "limited", meaning: "Mindestens eine Nacht ist knapp" },
  discount: { de: "Nachlass", en: "discount", meaning: "Es gibt einen Nachlass" },
  extras: { de: "Zusätze", en: "extras", meaning: "Es gibt Zusätze" },
  oneNight: { de: "eine Nacht", en: "one night", meaning: "Genau eine Nacht" },
  severalNights: {
    de: "mehrere Nächte",
    en: "several nights",
    aliases: ["multiple nights"],
    meaning: "Mehr als eine Nacht",
  },
  severalRooms: {
    de: "mehrere Zimmer",
    en: "several rooms",
    aliases: ["multiple rooms"],
    meaning: "Mehr als ein Zimmer",
  },
  weekend: { de: "Wochenende", en: "weekend", meaning: "Mit einer Freitag- oder Samstagnacht" },
  arrivalToday: { de: "Anreise heute", en: "arrival today", meaning: "Die Anreise ist heute" },
  lastMinute: {
    de: "Last-Minute",
    en: "last minute",
    meaning: "Die Anreise ist heute oder morgen",
  },
  longStay: {
    de: "lang",
    en: "long stay",
    aliases: ["langer Aufenthalt", "long"],
    meaning: "Sieben Nächte oder mehr",
  },
  whatsapp: { de: "WhatsApp", en: "whatsapp", meaning: "Die Nachricht geht per WhatsApp" },
  email: { de: "E-Mail", en: "email", meaning: "Die Nachricht geht per E-Mail" },
  sms: { de: "SMS", en: "sms", meaning: "Die Nachricht geht per SMS" },
} as const satisfies Record<string, Term>;

export const KEYWORDS = {
  if: { de: "wenn", en: "if" },
  not: { de: "nicht", en: "not" },
  else: { de: "sonst", en: "else" },
  end: { de: "ende", en: "end" },
} as const;

export type Variable = keyof typeof VARIABLES;
export type Condition = keyof typeof CONDITIONS;

/** The form in which names are compared: without case, umlauts, blanks and separators. */
export function normalise(name: string): string {
  return name
    .toLowerCase()
    .replaceAll("ä", "ae")
    .replaceAll("ö", "oe")
    .replaceAll("ü", "ue")
    .replaceAll("ß", "ss")
    .replace(/[\s_.-]+/g, "");
}

function finder<Id extends string>(terms: Record<Id, Omit<Term, "meaning">>) {
  const ids = new Map<string, Id>();
  for (const id of Object.keys(terms) as Id[]) {
    const { de, en, aliases = [] } = terms[id];
    for (const name of [de, en, ...aliases]) ids.set(normalise(name), id);
  }
  return (name: string) => ids.get(normalise(name));
}

export const findVariable = finder(VARIABLES);
export const findCondition = finder(CONDITIONS);
export const findKeyword = finder(KEYWORDS);
