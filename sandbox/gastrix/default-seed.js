/** Two accounts: one with two objects, one that is a single house without an object list. */
export const DEFAULT_ACCOUNTS = [
  {
    user: "lindenhof",
    password: "linde-1904",
    objects: [
      {
        id: "lindenhof",
        name: "Hotel Lindenhof",
        categories: [
          { code: "EZ", name: "Einzelzimmer", rooms: 6, price: 8900 },
          {
            code: "DZ",
            name: "Doppelzimmer",
            rooms: 18,
            price: 12900,
            occupancies: [1, 2],
            derived: true,
          },
          { code: "3Z", name: "Dreibettzimmer", rooms: 4, price: 15900, occupancies: [2, 3] },
          { code: "SU", name: "Suite", rooms: 2, price: 21900, priced_days: 120 },
          { code: "SEM", name: "Seminartrakt", rooms: 1, price: 123450 },
        ],
      },
      {
        id: "amselgarten",
        name: "Pension Amselgarten",
        categories: [
          { code: "EZA", name: "Einzelzimmer Garten", rooms: 3, price: 6900 },
          { code: "DZA", name: "Doppelzimmer Garten", rooms: 9, price: 9900, occupancies: [1, 2] },
          { code: "APT", name: "Apartment", rooms: 2, price: 14900, guests: 4 },
        ],
      },
    ],
  },
  {
    user: "uferblick",
    password: "ufer-2211",
    objects: [
      {
        categories: [
          { code: "EZ", name: "Einzelzimmer", rooms: 4, price: 7500 },
          { code: "DZ", name: "Doppelzimmer", rooms: 12, price: 10500, occupancies: [1, 2] },
        ],
      },
    ],
  },
];
