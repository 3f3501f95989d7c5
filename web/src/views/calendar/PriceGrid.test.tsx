import type { BoardProperty } from "@/api/board";
import { saveHandPrices } from "@/domain/handPrices";
import { render, screen } from "@testing-library/react";
import userEvent, { type UserEvent } from "@testing-library/user-event";
import { beforeEach, expect, test, vi } from "vitest";
import { HouseMonth } from "./HouseMonth";

vi.mock("@/domain/handPrices", async (original) => ({
  ...(await original()),
  saveHandPrices: vi.fn(),
}));

const cell = (euros: number, manual: number | null = null) => ({
  rule: euros * 100,
  manual,
  sells: true,
});

/** Two classes and a unit on three nights of July, with one hand price, and one night of August. */
const HOUSE = {
  key: "haus",
  name: "Haus",
  rooms: [
    { class: "single", count: 2 },
    { class: "double", count: 5 },
  ],
  units: [
    { id: "leer", name: "Ohne Zimmer", count: 0 },
    { id: "suite", name: "Suite", count: 1 },
  ],
  days: ["07-29", "07-30", "07-31", "08-01"].map((day, index) => ({
    date: `2026-${day}`,
    calendar: [],
    ez: cell(80),
    dz: cell(100, index % 2 === 1 ? 15_000 : null),
    tz: { sells: false },
    units: [cell(1), cell(200)],
  })),
} as unknown as BoardProperty;

const at = (row: number, column: number) => screen.getAllByRole("gridcell")[row * 3 + column]!;
const picture = () =>
  screen
    .getAllByRole("gridcell")
    .map((each) => (each.ariaSelected === "true" ? "x" : "."))
    .join("")
    .replace(/(...)(?!$)/g, "$1 ");
const saved = () =>
  vi
    .mocked(saveHandPrices)
    .mock.calls.flatMap(([, edits]) =>
      edits.map(({ date, room, price }) => `${date.slice(8)} ${room} ${price}`),
    );

let user: UserEvent;

async function clickHolding(key: string, element: Element) {
  await user.keyboard(`{${key}>}`);
  await user.click(element);
  await user.keyboard(`{/${key}}`);
}

beforeEach(() => {
  vi.clearAllMocks();
  Element.prototype.scrollIntoView = () => {};
  user = userEvent.setup();
  render(<HouseMonth house={HOUSE} night="2026-07-29" />);
});

test("the mouse selects by dragging, with shift and with control", async () => {
  await user.pointer([
    { keys: "[MouseLeft>]", target: at(0, 0) },
    { target: at(1, 1) },
    "[/MouseLeft]",
    { target: at(2, 2) },
  ]);
  expect(picture()).toBe("xx. xx. ...");
  await clickHolding("Shift", at(0, 2));
  expect(picture()).toBe("xxx ... ...");
  await clickHolding("Control", at(2, 2));
  await clickHolding("Control", at(0, 1));
  expect(picture()).toBe("x.x ... ..x");
});

test("a date selects its column and a room its row", async () => {
  await user.click(screen.getByRole("columnheader", { name: /30\. Juli/ }));
  expect(picture()).toBe(".x. .x. .x.");
  await clickHolding("Control", screen.getByRole("rowheader", { name: /Suite/ }));
  expect(picture()).toBe(".x. .x. xxx");
});

test("the keyboard alone selects cells and moves each from its own price", async () => {
  screen.getByRole("grid").focus();
  await user.keyboard("{ArrowDown}{Shift>}{ArrowRight}{ArrowDown}{/Shift}+10%{Enter}");
  expect(saved()).toEqual(["29 dz 11000", "30 dz 16500", "29 suite 22000", "30 suite 22000"]);
  expect(document.activeElement).toBe(screen.getByRole("grid"));
});

test("a double click edits the price; nonsense and escape save nothing", async () => {
  await user.dblClick(at(1, 1));
  const field = screen.getByRole<HTMLInputElement>("textbox");
  expect(field.value).toBe("150");
  await user.keyboard("5{Enter}");
  expect(field.ariaInvalid).toBe("true");
  await user.keyboard("0{Escape}");
  expect([saved(), screen.queryByRole("textbox")]).toEqual([[], null]);
});

test("the delete key and the month's reset touch only this month's hand prices", async () => {
  await user.click(screen.getByRole("rowheader", { name: /Doppelzimmer/ }));
  await user.keyboard("{Delete}");
  await user.click(screen.getByRole("button", { name: "Monat zurücksetzen" }));
  expect(saved()).toEqual(["30 dz null", "30 dz null"]);
});
