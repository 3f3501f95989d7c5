const words = (text) => text.trim().split(/\s*,\s*/);

/** From the centre outwards: the name on the listings, and the German one. */
export const AREA_NAMES = [
  ["Old Town", "Altstadt"],
  ["Cathedral Quarter", "Domviertel"],
  ["Station Quarter", "Bahnhofsviertel"],
  ["Lindenau", "Lindenau"],
  ["Riverside", "Uferstadt"],
  ["Rosenbuehel", "Rosenbühel"],
  ["Fairgrounds", "Messeviertel"],
  ["Sankt Amsel", "Sankt Amsel"],
  ["Muehlgrund", "Mühlgrund"],
  ["Weinleiten", "Weinleiten"],
  ["Eschenfeld", "Eschenfeld"],
  ["Hochbuchen", "Hochbuchen"],
];

const BEGINNINGS = words(`
  Ahorn, Birken, Brunnen, Buchen, Dohlen, Eiben, Erlen, Falken, Fasanen, Finken, Flieder, Glocken,
  Hasel, Holler, Kastanien, Kranich, Lärchen, Lerchen, Malven, Marillen, Mühlen, Nuss, Pappel,
  Quitten, Reben, Reiher, Schlehen, Schwalben, Silber, Ulmen, Veilchen, Weiden, Zirben`);

const ENDINGS = words(`
  au, bach, berg, brücke, eck, feld, gasse, grund, hain, hof, höhe, leiten, park, platz, ring,
  schlössl, steg, tor, warte, winkel`);

export const PLACE_NAMES = BEGINNINGS.flatMap((beginning) =>
  ENDINGS.map((ending) => beginning + ending),
);

const PLAIN_LETTERS = { ä: "ae", ö: "oe", ü: "ue", ß: "ss" };

export const pageNameOf = (name) =>
  name
    .toLowerCase()
    .replace(/[äöüß]/g, (letter) => PLAIN_LETTERS[letter])
    .replace(/[^a-z0-9]+/g, "-");
