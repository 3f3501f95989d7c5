import { markup } from "../frame/html.js";
import { formState, hidden, signedInPage } from "./layout.js";

const text = (name, value) => markup`<input name="${name}" value="${value}">`;
const box = (name, value) => markup`<input type="checkbox" name="${name}"${value && " checked"}>`;
const area = (name, value) => markup`<textarea name="${name}">${value}</textarea>`;

const choice = (labels) => (name, chosen) => {
  const option = ([value, label]) =>
    markup`<option value="${value}"${value === chosen && " selected"}>${label}</option>`;
  return markup`<select name="${name}">${Object.entries(labels).map(option)}</select>`;
};

const PRICE_MODES = {
  overwrite: "Tagespreise überschreiben",
  manual: "Tagespreise überschreiben + manuell",
};
const CLOSING_MODES = { 0: "Aus", 1: "Je Haus", 2: "Je Kategorie", 3: "Je Rate und Tag" };

/** The settings forms by path. Each field is its name, its label and its control. */
export const SETTINGS_FORMS = {
  "/Einstellungen/allgemein": {
    heading: "Allgemeine Einstellungen",
    encoding: "multipart/form-data",
    fields: [
      ["book_days_in_future", "Buchbar bis (Tage)", text],
      ["booking_online", "Online buchbar", box],
      ["booking_on_request", "Nur auf Anfrage", box],
      ["booking_terms", "Hinweise", area],
    ],
  },
  "/Einstellungen/Raten": {
    heading: "Raten",
    encoding: "application/x-www-form-urlencoded",
    fields: [
      ["dayprice_mode", "Preiskategorie", choice(PRICE_MODES)],
      ["dayprice_use_closed", "Sperren", choice(CLOSING_MODES)],
      ["dayprice_round", "Abgeleitete Preise runden", box],
    ],
  },
};

export function settingsPage(account, path) {
  const { heading, encoding, fields } = SETTINGS_FORMS[path];
  const row = ([name, label, control]) =>
    markup`<p><label>${label} ${control(`in[${name}]`, account.settings[name])}</label></p>`;
  return signedInPage(
    account,
    heading,
    markup`
<form id="form" method="post" action="${path}" enctype="${encoding}">
  ${formState(account, path)}
  ${hidden("Hotel", account.number)}
  ${fields.map(row)}
  <p><label>Kundennummer <input name="in[customer]" value="${account.number}" disabled></label></p>
  <button type="submit" name="s[res]" value="0">Speichern</button>
</form>`,
  );
}

/**
 * Takes the post for the whole form, so an absent field is emptied. Gives what it meant to change,
 * or null when it was not accepted.
 */
export function saveSettings(account, path, form, switches) {
  if (!account.issued(form) || form.get("Hotel") !== account.number || !form.has("s[res]")) {
    return null;
  }
  const changes = [];
  for (const [field] of SETTINGS_FORMS[path].fields) {
    const before = account.settings[field];
    const sent = form.get(`in[${field}]`) ?? "";
    if (sent === before) continue;
    if (!switches.ignore_settings) account.settings[field] = sent;
    changes.push({ field, before, sent, now: account.settings[field] });
  }
  return changes;
}
