/** The states and cantons that have a holiday calendar, by their ISO 3166-2 code. */
const REGIONS = {
  "AT-1": "Burgenland",
  "AT-2": "Kärnten",
  "AT-3": "Niederösterreich",
  "AT-4": "Oberösterreich",
  "AT-5": "Salzburg",
  "AT-6": "Steiermark",
  "AT-7": "Tirol",
  "AT-8": "Vorarlberg",
  "AT-9": "Wien",
  "DE-BW": "Baden-Württemberg",
  "DE-BY": "Bayern",
  "DE-BE": "Berlin",
  "DE-BB": "Brandenburg",
  "DE-HB": "Bremen",
  "DE-HH": "Hamburg",
  "DE-HE": "Hessen",
  "DE-MV": "Mecklenburg-Vorpommern",
  "DE-NI": "Niedersachsen",
  "DE-NW": "Nordrhein-Westfalen",
  "DE-RP": "Rheinland-Pfalz",
  "DE-SL": "Saarland",
  "DE-SN": "Sachsen",
  "DE-ST": "Sachsen-Anhalt",
  "DE-SH": "Schleswig-Holstein",
  "DE-TH": "Thüringen",
  "CH-AG": "Aargau",
  "CH-AI": "Appenzell Innerrhoden",
  "CH-AR": "Appenzell Ausserrhoden",
  "CH-BE": "Bern",
  "CH-BL": "Basel-Landschaft",
  "CH-BS": "Basel-Stadt",
  "CH-FR": "Freiburg",
  "CH-GE": "Genf",
  "CH-GL": "Glarus",
  "CH-GR": "Graubünden",
  "CH-JU": "Jura",
  "CH-LU": "Luzern",
  "CH-NE": "Neuenburg",
  "CH-NW": "Nidwalden",
  "CH-OW": "Obwalden",
  "CH-SG": "St. Gallen",
  "CH-SH": "Schaffhausen",
  "CH-SO": "Solothurn",
  "CH-SZ": "Schwyz",
  "CH-TG": "Thurgau",
  "CH-TI": "Tessin",
  "CH-UR": "Uri",
  "CH-VD": "Waadt",
  "CH-VS": "Wallis",
  "CH-ZG": "Zug",
  "CH-ZH": "Zürich",
  LI: "Liechtenstein",
};

/** The regions of a country as options, after the choice of none. */
export function regionOptions(country: string) {
  const regions = Object.entries(REGIONS)
    .filter(([code]) => code.startsWith(country.toUpperCase()))
    .map(([value, label]) => ({ value, label }))
    .sort((a, b) => a.label.localeCompare(b.label, "de"));
  return [{ value: "", label: "Nur die landesweiten Feiertage" }, ...regions];
}
