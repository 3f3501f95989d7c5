/**
 * The kinds of house by their code: how many of 20 houses are of the kind, how they are called,
 * their stars (null for none), their price level, and the rooms that they offer for two guests.
 */
export const KINDS = {
  204: {
    share: 9,
    titles: ["Hotel", "Hotel", "Hotel", "Stadthotel", "Boutiquehotel", "Hotel Garni"],
    stars: [1, 2, 3, 3, 3, 3, 3.5, 4, 4, 4, 4, 4.5, 5],
    level: 1,
    rooms: ["double", "double", "double", "double", "double", "twin", "twin", "suite"],
  },
  208: { share: 3, titles: ["Pension"], stars: [null, 2, 3, 3, 4], level: 0.85, rooms: ["double"] },
  216: { share: 1, titles: ["B&B"], stars: [null, null, 3], level: 0.85, rooms: ["double"] },
  219: { share: 1, titles: ["Gasthof"], stars: [null, 2, 3, 3], level: 0.8, rooms: ["double"] },
  201: {
    share: 3,
    titles: ["Apartments", "Ferienwohnung"],
    stars: [null, null, null, 3, 4],
    level: 1.1,
    rooms: ["apartment", "apartment", "studio"],
  },
  203: { share: 1, titles: ["Hostel"], stars: [null, 1], level: 0.6, rooms: ["dorm", "twin"] },
  205: { share: 1, titles: ["Motel"], stars: [null, 2], level: 0.8, rooms: ["twin", "double"] },
  220: { share: 1, titles: ["Landhaus"], stars: [null], level: 1.3, rooms: ["family"] },
};

export const ROOMS = {
  single: { name: "Einzelzimmer", type: "single", beds: 1 },
  double: { name: "Doppelzimmer", type: "double", beds: 1 },
  twin: { name: "Zweibettzimmer", type: "twin", beds: 2 },
  triple: { name: "Dreibettzimmer", type: "triple", beds: 3 },
  family: { name: "Familienzimmer", type: "family", beds: 3 },
  suite: { name: "Junior Suite", type: "suite", beds: 1 },
  studio: { name: "Studio", type: "studio", beds: 1 },
  apartment: { name: "Apartment mit 1 Schlafzimmer", type: "apartment", beds: 2 },
  dorm: { name: "Bett im Schlafsaal", type: "dorm", beds: 1 },
};
