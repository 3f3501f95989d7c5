// The pages that tell an account's objects, room groups and rooms. Their tables span rows and
// columns and stand among look-alikes, so counting cells or taking the first table goes wrong.

import { markup } from "../frame/html.js";
import { hidden, signedInPage } from "./layout.js";

const WINGS = ["Vorderhaus", "Hinterhaus"];

/** Each object's rooms, dealt out to its wings. */
function groupsOf(object) {
  const rooms = object.categories.flatMap((category) => Array(category.rooms).fill(category));
  return WINGS.map((wing, index) => ({
    name: `${object.name || object.id} ${wing}`.trim(),
    rooms: rooms.filter((_, room) => room % WINGS.length === index),
  }));
}

export const overviewPage = (account) =>
  signedInPage(account, "Übersicht", hidden("fHotel", account.number));

export const toDoPage = (account) => signedInPage(account, "To-Do", markup`<p>Nichts zu tun.</p>`);

export function checkInPage(account) {
  const options = account.objects.map(({ id, name }) => markup`<option value="${id}">${name}`);
  const objectList = markup`
<select name="Property_id"><option value="*" selected>Alle Objekte${options}</select>`;
  return signedInPage(account, "Check-in und Check-out", [
    markup`<select name="Period"><option value="0">Heute<option value="1">Morgen</select>`,
    account.objects.some(({ id }) => id !== "") && objectList,
  ]);
}

function groupRows(object) {
  const owner = markup`<td rowspan="${WINGS.length}">${object.id}</td>`;
  return groupsOf(object).map(
    ({ name, rooms }, index) => markup`
  <tr><td>↑</td><td>↓</td>${index === 0 && owner}<td> ${name} </td><td>${rooms.length}</td></tr>`,
  );
}

export const roomGroupsPage = (account) =>
  signedInPage(
    account,
    "Zimmergruppen",
    markup`
<table>
  <tr><th>Name</th><th>Objektart</th></tr>
  ${account.objects.flatMap(groupsOf).map(({ name }) => markup`<tr><td>${name}<td>Gebäude</tr>`)}
</table>
<table>
  <tr><th colspan="2">Reihenfolge</th><th>Objekt</th><th>Name</th><th>Zimmer</th></tr>
  ${account.objects.map(groupRows)}
  <tr><td colspan="3">Neue Gruppe</td><td></td><td></td></tr>
</table>`,
  );

/** A group's first room also names a stand-by category, in a column left of the real one. */
function roomRows({ name: group, rooms }, groupIndex) {
  return rooms.map(({ code, name }, index) => {
    const first = index === 0;
    const standBy = first && rooms.length > 1 ? rooms.at(-1).code : "–";
    return markup`
  <tr>
    ${first && markup`<td rowspan="${rooms.length}">${group}</td>`}
    <td>${100 * (groupIndex + 1) + index + 1}</td><td>${standBy}</td>
    <td>${code}</td><td>${name}</td>
  </tr>`;
  });
}

export const roomsPage = (account) =>
  signedInPage(
    account,
    "Zimmer",
    markup`
<table>
  <tr><th>Kategorie</th><th>Zimmer</th></tr>
  ${account.categories.map(({ code, rooms }) => markup`<tr><td>${code}</td><td>${rooms}</td></tr>`)}
</table>
<table>
  <tr><th>Gruppe</th><th>Reinigung</th></tr>
  <tr><td>Alle</td><td>täglich</td></tr>
</table>
<table>
  <tr><th>Gruppe</th><th>Nr.</th><th>Ersatz</th><th colspan="2">Kategorie</th></tr>
  ${account.objects.flatMap(groupsOf).map(roomRows)}
</table>`,
  );
