// The day-price page: a column per day, and per category a row of free rooms above its rates.

import { markup } from "../frame/html.js";
import { addDays, nightsFrom, weekday } from "../frame/nights.js";
import { formState, hidden, signedInPage } from "./layout.js";
import { dayKey, fieldName, formatAmount, pricePagePath } from "./notation.js";

const WEEKDAYS = ["So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"];

const dayClass = (night) => (weekday(night) % 6 === 0 ? "cal_we" : "cal_n");

/** Links to price pages that are no day columns. */
const pagingRow = (account, nights) => markup`
  <tr><td colspan="${nights.length + 2}">
    <a class="month_select back" href="${pricePagePath(addDays(nights[0], -30))}">« Monat</a>
    <a href="${pricePagePath(account.today)}">Heute</a>
    <a class="month_select" href="${pricePagePath(addDays(nights[0], 30))}">Monat »</a>
  </td></tr>`;

function dayRow(nights) {
  const label = (night) => `${WEEKDAYS[weekday(night)]} ${night.slice(8)}.${night.slice(5, 7)}.`;
  const link = (night) => markup`<th><a href="${pricePagePath(night)}">${label(night)}</a></th>`;
  return markup`<tr><th colspan="2" rowspan="2">Rate</th>${nights.map(link)}</tr>`;
}

const minimumStayRow = (nights) => markup`
  <tr title="Mindestaufenthalt">${nights.map(() => markup`<td class="cal_n">1</td>`)}</tr>`;

function closedBox(account, rate, night) {
  if (!account.showsClosedBoxes) return null;
  return markup`<input type="checkbox" title="Sperren" name="${fieldName(night, rate, "closed")}"
    value="1"${rate.closed.has(night) && " checked"}>`;
}

function price(account, rate, night) {
  if (rate.derived) return null;
  const amount = formatAmount(rate.price(night));
  if (!account.pricesEditable) return amount && `${amount} €`;
  return [
    hidden(`pv[${dayKey(night)}r${rate.id}]`, amount),
    markup`<input size="6" name="${fieldName(night, rate, "money")}" value="${amount}">`,
  ];
}

/** A derived rate tells its occupancy only in its label, and marks only weekdays as day cells. */
function rateRow(account, rate, nights) {
  const head = rate.derived
    ? markup`<td class="rates_stick_1" colspan="2">Nicht stornierbar ${rate.occupancy}</td>`
    : markup`<td class="rates_stick_1">Standard</td>
      <td class="rates_stick_6">${rate.occupancy} Pers.</td>`;
  const cell = (night) => markup`
    <td class="${rate.derived ? dayClass(night) : `cal_n ${dayClass(night)}`}">
      ${price(account, rate, night)}${closedBox(account, rate, night)}
    </td>`;
  return markup`<tr>${head}${nights.map(cell)}</tr>`;
}

const categoryRows = (account, category, nights) => markup`
  <tr>
    <th>${category.name}</th><th>${category.code}</th>
    ${nights.map((night) => markup`<td class="dp_avail">${category.free(night)} frei</td>`)}
  </tr>
  ${category.rates.map((rate) => rateRow(account, rate, nights))}
  <tr>
    <td class="rates_stick_1" colspan="2"></td>${nights.map(() => markup`<td class="cal_n"></td>`)}
  </tr>`;

export function pricePage(account, start) {
  const nights = nightsFrom(start, account.daysPerPage);
  const path = pricePagePath(start);
  return signedInPage(
    account,
    "Tagespreise",
    markup`
<table class="legend">
  <tr><td class="cal_n">Wochentag</td><td class="cal_we">Wochenende</td></tr>
</table>
<form id="form" method="post" action="${path}">
  ${formState(account, path)}
  ${hidden("dayratesform", 1)}
  ${hidden("dc_start", dayKey(start))}
  ${hidden("dc_end", dayKey(nights.at(-1)))}
  <table class="rateplan">
    ${pagingRow(account, nights)}
    ${dayRow(nights)}
    ${minimumStayRow(nights)}
    ${account.categories.map((category) => categoryRows(account, category, nights))}
    <tr><td class="rates_stick_1" colspan="${nights.length + 2}">Alle Preise in Euro</td></tr>
  </table>
  <button type="submit" name="s[save]" value="1">Speichern</button>
</form>`,
  );
}
