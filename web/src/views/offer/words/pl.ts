import type { WordPack } from "./pack";

export const pl: WordPack = {
  nights: { one: "{n} noc", few: "{n} noce", other: "{n} nocy" },
  persons: { one: "{n} osoba", few: "{n} osoby", other: "{n} osób" },
  roomsN: { one: "{n} pokój", few: "{n} pokoje", other: "{n} pokoi" },
  rooms: {
    single: {
      one: "pokój jednoosobowy",
      few: "pokoje jednoosobowe",
      other: "pokoi jednoosobowych",
    },
    double: { one: "pokój dwuosobowy", few: "pokoje dwuosobowe", other: "pokoi dwuosobowych" },
    twin: {
      one: "pokój z dwoma łóżkami",
      few: "pokoje z dwoma łóżkami",
      other: "pokoi z dwoma łóżkami",
    },
    triple: { one: "pokój trzyosobowy", few: "pokoje trzyosobowe", other: "pokoi trzyosobowych" },
    quadruple: {
      one: "pokój czteroosobowy",
      few: "pokoje czteroosobowe",
      other: "pokoi czteroosobowych",
    },
    family: { one: "pokój rodzinny", few: "pokoje rodzinne", other: "pokoi rodzinnych" },
    suite: {
      one: "apartament typu suite",
      few: "apartamenty typu suite",
      other: "apartamentów typu suite",
    },
    studio: { one: "studio", few: "studia", other: "studiów" },
    apartment: { one: "apartament", few: "apartamenty", other: "apartamentów" },
    dorm: {
      one: "łóżko w sali wieloosobowej",
      few: "łóżka w sali wieloosobowej",
      other: "łóżek w sali wieloosobowej",
    },
    bungalow: { one: "bungalow", few: "bungalowy", other: "bungalowów" },
    chalet: { one: "domek górski", few: "domki górskie", other: "domków górskich" },
    holiday_home: { one: "dom wakacyjny", few: "domy wakacyjne", other: "domów wakacyjnych" },
    villa: { one: "willa", few: "wille", other: "willi" },
    mobile_home: { one: "domek mobilny", few: "domki mobilne", other: "domków mobilnych" },
    tent: { one: "namiot", few: "namioty", other: "namiotów" },
  },
  roomCount: "{n} {room}",
  onePrice: "{price} za noc",
  perNight: "{price} za noc",
  range: "od {lo} do {hi}",
  subtotal: "łącznie {price}",
  discount: "Rabat {pct}: −{price}",
  tightAll: "Wybrany termin cieszy się dużym zainteresowaniem – prosimy o szybką odpowiedź.",
  tightSome:
    "Na {nights} Państwa pobytu dostępność jest bardzo ograniczona – prosimy o szybką odpowiedź.",
  beds: {
    single: "łóżko pojedyncze",
    double: "łóżko podwójne",
    twin: "dwa łóżka pojedyncze",
    double_single: "łóżko podwójne i pojedyncze",
    three_singles: "trzy łóżka pojedyncze",
  },
  bedsFixed: "{room} ({beds})",
  bedsChoice: "{room} ({beds}, do wyboru)",
};
