export interface Starter {
  title: string;
  summary: string;
  sql: string;
}

function starter(title: string, summary: string, query: string): Starter {
  return { title, summary, sql: `-- @name ${title}\n-- ${summary}\n${query.trim()}\n` };
}

/** Rules to begin with. Each keeps the standard or the current price on a night without a market. */
export const STARTERS = [
  starter(
    "Marktmitte",
    "So teuer wie die Mitte der vergleichbaren Häuser.",
    `
SELECT date, room,
       first_price(median, standard, ist) AS price,
       CASE WHEN median IS NULL THEN 'kein Markt'
            ELSE 'Mitte des Marktes' END AS why
FROM night`,
  ),
  starter(
    "Unter den Günstigen",
    "Knapp im günstigsten Viertel des Marktes.",
    `
SELECT date, room,
       first_price(undercut(p25), standard, ist) AS price,
       CASE WHEN p25 IS NULL THEN 'kein Markt'
            ELSE 'im günstigsten Viertel' END AS why
FROM night`,
  ),
  starter(
    "Nach Auslastung",
    "Die Marktmitte; teurer im vollen Haus, günstiger im leeren kurz vor der Anreise.",
    `
SELECT date, room,
       first_price(pct(median, aufschlag), standard, ist) AS price,
       CASE WHEN median IS NULL THEN 'kein Markt'
            ELSE printf('Marktmitte %+d %%', aufschlag) END AS why
FROM (
  SELECT date, room, median, standard, ist,
         CASE WHEN occupancy >= 0.8 THEN 15
              WHEN occupancy >= 0.6 THEN 5
              WHEN occupancy < 0.3 AND lead <= 7 THEN -10
              ELSE 0 END AS aufschlag
  FROM night
)`,
  ),
];
