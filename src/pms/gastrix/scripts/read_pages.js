/** The price pages that begin at the day keys `starts`, in that order, `atOnce` at a time. */
async function readPages(starts, atOnce) {
  const windows = starts.map(() => null);
  let next = 0;

  async function readOneAfterAnother() {
    while (next < starts.length) {
      const index = next++;
      const { page, status } = await request(pricePageOf(starts[index]));
      windows[index] = page ? parsePriceTable(page) : refuse(`the hotel system answered ${status}`);
    }
  }
  await Promise.all(starts.slice(0, atOnce).map(readOneAfterAnother));

  const failed = windows.findIndex((window) => !window?.ok);
  if (failed >= 0) return refuse(windows[failed]?.why ?? "a window came back empty");
  return { ok: true, windows };
}
