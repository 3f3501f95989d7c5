const GREETING = "{wenn Gast}Guten Tag {Gast},{sonst}Guten Tag,{ende}";

const COSTS = `{Preise}

{wenn Nachlass}{Nachlass}
{ende}{Zusätze}`;

export const german = {
  warm: `${GREETING}

vielen Dank für Ihre Anfrage – wir freuen uns, dass Sie nach {Stadt} kommen möchten! Gerne bieten wir Ihnen an:

*{Zimmer}*
{Aufenthalt}
{Nächte}, {Personen}

${COSTS}

*Gesamt: {Gesamt}*

{Knapp}

Das Angebot gilt bis {Gültig bis}. Eine kurze Antwort genügt, und wir reservieren für Sie.

Herzliche Grüße
{Hotel}`,

  short: `{wenn Gast}Hallo {Gast}!{sonst}Hallo!{ende} 👋 Gerne, das können wir anbieten:

🛏️ {Zimmer}
📅 {Aufenthalt} ({Nächte}){wenn Nachlass}
{Nachlass}{ende}{wenn Zusätze}
{Zusätze}{ende}
*Gesamt: {Gesamt}*

{wenn knapp}{Knapp} {ende}Sollen wir für Sie reservieren?
{Hotel}`,

  formal: `{wenn Gast}Guten Tag {Gast},{sonst}Sehr geehrte Damen und Herren,{ende}

wir danken Ihnen für Ihre Anfrage und Ihr Interesse an unserem Haus. Für Ihren Aufenthalt in {Stadt} unterbreiten wir Ihnen gerne folgendes Angebot:

Anreise: {Anreise}
Abreise: {Abreise}
Dauer: {Nächte}
Gäste: {Personen}
Unterkunft: {Zimmer}

${COSTS}

*Gesamtpreis: {Gesamt}*

{Knapp}

Dieses Angebot gilt vorbehaltlich der Verfügbarkeit bis {Gültig bis}. Für eine verbindliche Reservierung genügt eine Antwort auf diese Nachricht. Bei Fragen stehen wir Ihnen jederzeit zur Verfügung.

Mit freundlichen Grüßen
{Hotel}`,

  lastminute: `${GREETING}

{wenn Anreise heute}Sie können noch heute anreisen{sonst}{wenn Last-Minute}Sie können schon morgen anreisen{sonst}das klappt auch kurzfristig{ende}{ende} – hier unser Angebot:

*{Zimmer}*
{Aufenthalt}
{Nächte}, {Personen}

${COSTS}

*Gesamt: {Gesamt}*

{Knapp}

Schreiben Sie uns einfach, wann Sie ungefähr ankommen, dann bereiten wir alles vor.

Bis bald!
{Hotel}`,

  long: `${GREETING}

wie schön, dass Sie {wenn lang}länger{sonst}eine Weile{ende} in {Stadt} bleiben möchten. Für {Nächte} bei uns bieten wir Ihnen an:

*{Zimmer}* für {Personen}
{Aufenthalt}

Preis pro Nacht: {Preis pro Nacht}
Zimmerpreis für den ganzen Aufenthalt: {Zimmerpreis}{wenn Nachlass}
{Nachlass}{ende}{wenn Zusätze}

{Zusätze}{ende}

*Gesamt: {Gesamt}*

{Knapp}

Sagen Sie uns gerne, was Sie brauchen, um sich bei uns zu Hause zu fühlen. Das Angebot gilt bis {Gültig bis}.

Herzliche Grüße
{Hotel}`,

  group: `${GREETING}

vielen Dank für Ihre Anfrage – schön, dass Sie gemeinsam nach {Stadt} reisen! Für {Personen} schlagen wir vor:

*{Zimmer}*
{Aufenthalt} ({Nächte})

${COSTS}

*Gesamt für alle: {Gesamt}*

{Knapp}

{wenn mehrere Zimmer}Ihre {Anzahl Zimmer} Zimmer legen wir nach Möglichkeit nahe zueinander. {ende}Wenn Kinder mitreisen, nennen Sie uns bitte ihr Alter. Das Angebot gilt bis {Gültig bis}.

Herzliche Grüße
{Hotel}`,

  followup: `${GREETING}

wir möchten kurz nachfragen, ob Ihre Reise nach {Stadt} noch aktuell ist. Hier unser Angebot mit den heutigen Preisen:

*{Zimmer}*
{Aufenthalt}
{Nächte}, {Personen}{wenn Nachlass}
{Nachlass}{ende}{wenn Zusätze}
{Zusätze}{ende}

*Gesamt: {Gesamt}*

{Knapp}

Es gilt bis {Gültig bis}. Haben sich Ihre Pläne geändert, suchen wir gerne einen anderen Termin für Sie.

Herzliche Grüße
{Hotel}`,

  confirm: `${GREETING}

vielen Dank für Ihre Buchung, die wir Ihnen hiermit gerne bestätigen:

*{Zimmer}*
Anreise: {Anreise}
Abreise: {Abreise}
{Nächte}, {Personen}

${COSTS}

*Gesamt: {Gesamt}*

Bitte prüfen Sie die Angaben und lassen Sie uns wissen, wann Sie ungefähr ankommen. Wir wünschen Ihnen eine gute Reise nach {Stadt} und freuen uns auf Sie!

Herzliche Grüße
{Hotel}`,
};
