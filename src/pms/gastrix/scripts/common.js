// What every script may call. Pages are fetched and parsed, so the visible one stays where it is.

/** An element's text, with every run of white space made one blank. */
function textOf(element) {
  return (element?.innerText || element?.textContent || "").replace(/\s+/g, " ").trim();
}

function refuse(why) {
  return { ok: false, why };
}

/** Asks the hotel system as the signed-in user. `page` is null unless the status is a success. */
async function request(address, options = {}) {
  const response = await fetch(address, { ...options, credentials: "same-origin" });
  const page = response.ok
    ? new DOMParser().parseFromString(await response.text(), "text/html")
    : null;
  return { page, status: response.status, redirected: response.redirected };
}

function postUrlEncoded(address, pairs) {
  return request(address, {
    method: "POST",
    headers: { "content-type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams(pairs).toString(),
  });
}

/** The segment between the two slashes is empty; `day` is YYYYMMDD. */
function pricePageOf(day) {
  return `/Preise//${day}`;
}

function typeOf(field) {
  return (field.getAttribute("type") || field.type || "").toLowerCase();
}

function isBox(field) {
  return ["checkbox", "radio"].includes(typeOf(field));
}

function optionValue(option) {
  return option ? (option.getAttribute("value") ?? option.textContent.trim()) : "";
}
