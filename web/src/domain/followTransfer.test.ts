import { getTransferStatus, type TransferStatus } from "@/api/transfer";
import { toast } from "@/components/toast";
import { beforeEach, expect, test, vi } from "vitest";
import { followTransfer } from "./followTransfer";

vi.mock("@/api/transfer");
vi.mock("@/components/toast");

const ASKED = Date.parse("2026-07-03T12:00:00.700Z");
const REPORT = {
  finished_at: "2026-07-03T12:00:00Z",
  written: [{}],
  blocked: [],
  failed: [],
  summary: "Bericht",
};

/** Follows a transfer whose status depends on the time since the request; returns how long that took. */
async function follow(statusAt: (ms: number) => object): Promise<number> {
  vi.mocked(getTransferStatus).mockImplementation(
    async () => statusAt(Date.now() - ASKED) as TransferStatus,
  );
  void followTransfer(ASKED);
  await vi.runAllTimersAsync();
  return Date.now() - ASKED;
}

const notices = () =>
  Object.entries(toast).flatMap(([kind, show]) =>
    vi.mocked(show).mock.calls.map(([title]) => `${kind}: ${title}`),
  );

beforeEach(() => {
  vi.resetAllMocks();
  vi.useFakeTimers({ now: ASKED });
});

test.each([
  [{}, "success: Im Hotelprogramm eingetragen"],
  [{ failed: [{}] }, "error: 1 Preis kam nicht ins Hotelprogramm"],
  [{ failed: [{}, {}] }, "error: 2 Preise kamen nicht ins Hotelprogramm"],
  [{ dry_run: true }, "info: Probelauf: nichts eingetragen"],
  [{ written: [], blocked: [{}] }, "error: Nicht ins Hotelprogramm übertragen"],
  [{ finished_at: "2026-07-03T11:59:59Z" }, "error: Nicht ins Hotelprogramm übertragen"],
])("a report with %j ends in %s", async (change, notice) => {
  await follow((ms) => ({
    running: ms < 2_000,
    last: { ...REPORT, ...change },
    last_error: "Fehler",
  }));
  expect(notices()).toEqual([notice]);
});

test.each([
  { transfer: "that ends", running: (ms: number) => ms < 2_000, took: 2_400 },
  { transfer: "that starts late", running: (ms: number) => ms > 4_000 && ms < 9_000, took: 9_600 },
  { transfer: "that never shows", running: () => false, took: 6_000 },
  { transfer: "that never ends", running: () => true, took: 600_000 },
])("a transfer $transfer is followed for $took ms", async ({ running, took }) => {
  expect(await follow((ms) => ({ running: running(ms) }))).toBe(took);
});

test("a newer request ends the older one's poll", async () => {
  void followTransfer(ASKED);
  await follow(() => ({ running: false, last: REPORT }));
  expect(notices()).toHaveLength(1);
});
