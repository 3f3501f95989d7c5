import { queryClient } from "@/api/queryClient";
import type { Change } from "@/api/transfer";
import { fakeApi } from "@/testing/fakeApi";
import { QueryClientProvider } from "@tanstack/react-query";
import { render, screen, within } from "@testing-library/react";
import { beforeAll, expect, test } from "vitest";
import { TransferDialog } from "./TransferDialog";

const change = (date: string, reference: number | null, to: number): Change => ({
  property_key: "booking:7001",
  property_name: "Hotel Lindenhof",
  date: date as Change["date"],
  class: "dz",
  from: null,
  reference,
  to,
  blocked: null,
});

beforeAll(() => {
  // The test browser has no modal dialogs; an open one is all that is needed here.
  HTMLDialogElement.prototype.showModal = function (this: HTMLDialogElement) {
    this.open = true;
  };
  HTMLDialogElement.prototype.close = function (this: HTMLDialogElement) {
    this.open = false;
  };
});

test("the preview tells the prices that move from those that already stand in the hotel system", async () => {
  fakeApi({
    "GET /api/pms/status": () => ({ running: false, ready: true, dry_run: false, last: null }),
    "GET /api/pms/preview": () => ({
      generated_at: "2026-12-28T10:00:00Z",
      from: "2026-12-28",
      to: "2026-12-30",
      changes: [
        change("2026-12-28", 12_500, 12_500),
        change("2026-12-29", 11_600, 12_300),
        change("2026-12-30", null, 13_100),
      ],
      blocked: [{ ...change("2026-12-31", 9_900, 30_000), blocked: "too_big" }],
      unconnected: [],
    }),
  });
  render(
    <QueryClientProvider client={queryClient}>
      <TransferDialog onClose={() => {}} />
    </QueryClientProvider>,
  );

  expect(
    await screen.findByText(
      "2 Preise werden übertragen, 1 steht schon so im Hotelprogramm, 1 abgelehnt.",
    ),
  ).toBeTruthy();
  const results = screen
    .getAllByRole("row")
    .slice(1)
    .map((row) => within(row).getAllByRole("cell").at(-1)?.textContent);
  expect(results).toEqual([
    "abgelehnt: Änderung zu groß",
    "steht schon so",
    "wird übertragen",
    "wird übertragen",
  ]);
});
