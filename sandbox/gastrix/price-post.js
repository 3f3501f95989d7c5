import { nightsFrom, seededNight } from "../frame/nights.js";
import { dayKey, fieldName, parseAmount } from "./notation.js";

/** Whether a switch is on for a cell: it is `true`, or an object that describes the cell. */
function strikes(choice, cell, today) {
  if (!choice) return false;
  const { category = cell.category, occupancy = cell.occupancy, night = cell.night } = choice;
  return (
    category === cell.category &&
    occupancy === cell.occupancy &&
    seededNight(night, today) === cell.night
  );
}

/** Saves posted day-price pages, and remembers of earlier posts what the switches need. */
export class PricePosts {
  #lostOnce = new Set();
  #priceBeforeMislanding = new Map();

  /**
   * Takes the post for the whole page from `start`: a price that is absent is emptied, a box that
   * is absent is unticked. Gives what the post meant to change, or null when it was not accepted.
   */
  save(account, start, form, switches) {
    const nights = nightsFrom(start, account.daysPerPage);
    const forThisPage =
      form.get("dc_start") === dayKey(start) && form.get("dc_end") === dayKey(nights.at(-1));
    if (!account.issued(form) || !form.has("dayratesform") || !forThisPage) return null;

    const changes = [];
    for (const { code, rates } of account.categories) {
      for (const rate of rates) {
        for (const night of nights) {
          const occupancy = rate.derived ? "derived" : rate.occupancy;
          const cell = { category: code, occupancy, night };
          const on = (name) => strikes(switches[name], cell, account.today);
          const field = { account, rate, night, form, switches, on };
          for (const change of [this.#savePrice(field), this.#saveBox(field)]) {
            if (change) changes.push({ ...cell, ...change });
          }
        }
      }
    }
    return changes;
  }

  #savePrice({ account, rate, night, form, switches, on }) {
    if (rate.derived || !account.pricesEditable) return null;
    const name = fieldName(night, rate, "money");
    const before = rate.price(night);
    const sent = parseAmount(form.get(name));
    if (sent === before) return null;

    const key = `${account.number} ${name}`;
    const isPutBack = this.#priceBeforeMislanding.get(key) === sent;
    let now = sent;
    if (on("ignore_save") || (isPutBack && on("ignore_put_back"))) {
      now = before;
    } else if (before === null && on("lose_first_price") && !this.#lostOnce.has(key)) {
      this.#lostOnce.add(key);
      now = null;
    } else if (sent !== null && !isPutBack && on("misland_price")) {
      this.#priceBeforeMislanding.set(key, before);
      now = sent + switches.misland_by;
    }
    if (now === sent) this.#priceBeforeMislanding.delete(key);
    rate.setPrice(night, now);
    return { field: "price", before, sent, now };
  }

  #saveBox({ account, rate, night, form, on }) {
    if (!account.showsClosedBoxes) return null;
    const before = rate.closed.has(night);
    const sent = form.has(fieldName(night, rate, "closed"));
    if (sent === before) return null;

    const now = on("ignore_box") ? before : sent;
    if (now) rate.closed.add(night);
    else rate.closed.delete(night);
    return { field: "closed", before, sent, now };
  }
}
