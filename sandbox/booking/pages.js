import { markup } from "../frame/html.js";
import { page, reply } from "../frame/http.js";

export const LOGO_PATH = "/images/logo.svg";

export const logo = () =>
  reply(
    200,
    "image/svg+xml",
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2 2"><path d="M0 2V1l1-1 1 1v1z"/></svg>',
  );

const document = (kind, title, body) => markup`<!doctype html>
<html lang="de" data-page="${kind}">
<head><meta charset="utf-8"><title>${title}</title><link rel="icon" href="data:,"></head>
<body><h1>${title}</h1>${body}</body>
</html>`;

export function searchPage(dest, night) {
  const form = markup`
<img src="${LOGO_PATH}" alt="" width="32" height="32">
<form action="/api/search">
  <label>Reiseziel <input name="dest" value="${dest}"></label>
  <label>Nacht <input name="night" type="date" value="${night}"></label>
  <label>Gäste <input name="guests" type="number" min="1" max="3" value="2"></label>
  <label>Währung <select name="currency"><option>EUR<option>CHF</select></label>
  <button>Suchen</button>
</form>`;
  return page(document("search", "Unterkunft suchen", form));
}

export const challengePage = () =>
  page(document("challenge", "Sind Sie ein Mensch?", markup`<p>Bitte bestätigen Sie es.</p>`), 403);
