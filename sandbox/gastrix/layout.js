import { markup } from "../frame/html.js";
import { page } from "../frame/http.js";
import { pricePagePath } from "./notation.js";

const document = (title, body) =>
  page(markup`<!doctype html>
<html lang="de">
<head>
  <meta charset="utf-8">
  <title>${title}</title>
  <link rel="icon" href="data:,">
  <style>
    body { font: 14px system-ui, sans-serif; margin: 1.5em; }
    nav a, label { margin-right: 1em; }
    table { border-collapse: collapse; margin: 1em 0; }
    th, td { border: 1px solid #ccd; padding: 0.2em 0.5em; text-align: left; white-space: nowrap; }
    .dp_avail { background: #eef; }
    .cal_we { background: #fff8e6; }
  </style>
</head>
<body>${body}</body>
</html>`);

export const hidden = (name, value) =>
  markup`<input type="hidden" name="${name}" value="${value}">`;

/** The hidden fields of every form that saves something. */
export const formState = (account, path) => [
  hidden("form_url", path),
  hidden("fHotel", account.number),
  hidden("f_action", "save"),
  hidden("ui_mode", "desktop"),
  hidden("CLX_Access", account.formToken),
];

export const signedInPage = (account, heading, content) =>
  document(
    `${heading} · ${account.user} · Gastrix`,
    markup`
<nav>
  <a href="/Uebersicht">Übersicht</a>
  <a href="/Check-I-O">Check-in/-out</a>
  <a href="/To-Do">To-Do</a>
  <a href="${pricePagePath(account.today)}">Preise</a>
  <a href="/Info/Zimmer">Zimmer</a>
  <a href="/Einstellungen/Zimmergruppen">Zimmergruppen</a>
  <a href="/Einstellungen/allgemein">Allgemein</a>
  <a href="/Einstellungen/Raten">Raten</a>
</nav>
<h1>${heading}</h1>
${content}`,
  );

/** The search form in front is a decoy for whoever takes the page's first field or button. */
export const loginPage = (complaint) =>
  document(
    "Anmeldung · Gastrix",
    markup`
<form action="/Hilfe"><input type="text" name="q" placeholder="Hilfe"><button>Suchen</button></form>
<h1>Anmeldung</h1>
${complaint && markup`<p class="error">${complaint}</p>`}
<form method="post" action="/Login">
  <label>Benutzername <input type="text" name="bid"></label>
  <label>Passwort <input type="password" name="pwd"></label>
  <button type="button">Passwort vergessen</button>
  <button type="submit">Anmelden</button>
</form>`,
  );
