const room = (roomClass, count, floor, standard, ceiling) => ({
  class: roomClass,
  count,
  floor: floor * 100,
  standard: standard * 100,
  ceiling: ceiling * 100,
});

const BY_OCCUPANCY = `-- @name Marktmitte nach Auslastung
-- Die Mitte des Marktes; teurer im vollen Haus, günstiger im leeren kurz vor der Anreise.
SELECT date, room,
       first_price(pct(median, aufschlag), standard) AS price,
       printf('Marktmitte %+d %%', aufschlag) AS why
FROM (
  SELECT date, room, median, standard,
         CASE WHEN occupancy >= 0.8 THEN 15
              WHEN occupancy >= 0.6 THEN 5
              WHEN occupancy < 0.3 AND lead <= 7 THEN -10
              ELSE 0 END AS aufschlag
  FROM night
)
`;

const AMONG_THE_CHEAP = `-- @name Unter den Günstigen
-- Knapp im günstigsten Viertel des Marktes.
SELECT date, room,
       first_price(undercut(p25), standard) AS price,
       'im günstigsten Viertel' AS why
FROM night
`;

/** Two of the hotels that the booking and Gastrix stand-ins know, each with its own account. */
export function demoHotels(sandbox) {
  const { areas } = sandbox.booking.state();
  const area = (number) => areas.find((it) => it.number === number).id;
  return [
    {
      id: "lindenhof",
      name: "Hotel Lindenhof",
      booking_id: "7001",
      stars: 4,
      area: area(2),
      band_enforced: true,
      pms: { username: "lindenhof", password: "linde-1904" },
      strategy: { sql: BY_OCCUPANCY },
      rooms: [
        room("single", 6, 69, 89, 290),
        room("double", 18, 89, 129, 350),
        room("triple", 4, 109, 159, 420),
      ],
    },
    {
      id: "uferblick",
      name: "Hotel Uferblick",
      booking_id: "7003",
      stars: 3,
      area: area(5),
      band_enforced: true,
      pms: { username: "uferblick", password: "ufer-2211" },
      strategy: { sql: AMONG_THE_CHEAP },
      rooms: [room("single", 4, 55, 75, 190), room("double", 12, 69, 105, 240)],
    },
  ];
}

/** Sets `program` up through its API. Every night counts as near, so that no sync pauses. */
export function setUpHotels(program, sandbox, nights = 180) {
  return program.changeSettings((settings) => {
    settings.hotels = demoHotels(sandbox);
    Object.assign(settings.market, { region: "AT-9", horizon_days: nights });
    settings.collection.near_days = 180;
    Object.assign(settings.pms, { enabled: true, base_url: sandbox.gastrix.url });
  });
}
