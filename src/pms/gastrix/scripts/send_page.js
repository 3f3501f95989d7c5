const PRICE_FORM_FIELD =
  /^(form_url|fHotel|f_action|ui_mode|dayratesform|dc_start|dc_end|CLX_Access)$|^(in|pv)\[/;

/**
 * The pairs that the form itself would post, with the values of the map `apply` put in. A post
 * stands for the whole page, so every other field goes back as it was served.
 */
function priceFormPairs(form, apply) {
  function valueOf(field, name) {
    if (isBox(field)) {
      const ticked = apply.has(name) ? apply.get(name) === true : field.hasAttribute("checked");
      return ticked ? (field.getAttribute("value") ?? "on") : null;
    }
    if (field.tagName === "SELECT") {
      return optionValue(field.querySelector("option[selected]") ?? field.querySelector("option"));
    }
    return apply.get(name) ?? field.getAttribute("value") ?? "";
  }

  return [...form.elements].flatMap((field) => {
    const name = field.getAttribute("name") ?? "";
    if (!PRICE_FORM_FIELD.test(name) || field.disabled) return [];
    if (["submit", "button", "image", "file"].includes(typeOf(field))) return [];
    const value = valueOf(field, name);
    return value === null ? [] : [[name, value]];
  });
}

/** Saves the price page of `start` with some prices and closed boxes changed, and reads it back. */
async function sendPage(start, sets, shuts) {
  const address = pricePageOf(start);
  const served = await request(address);
  if (!served.page) return refuse(`the hotel system answered ${served.status}`);
  const form = served.page.getElementById("form");
  if (!form) return refuse("the price form is not on this page");

  const nameOf = ({ date, rate_id }, part) => `in[${date}r${rate_id}][${part}]`;
  const apply = new Map([
    ...sets.map((set) => [nameOf(set, "money"), set.money]),
    ...shuts.map((shut) => [nameOf(shut, "closed"), shut.closed]),
  ]);
  const offered = new Set([...form.querySelectorAll("input")].map((field) => field.name));
  const missing = [...apply.keys()].filter((name) => !offered.has(name));
  if (missing.length > 0) return { ...refuse("these prices are not on the page"), missing };

  const action = form.getAttribute("action") || address;
  const saved = await postUrlEncoded(action, priceFormPairs(form, apply));
  if (!saved.page) return refuse(`saving was refused with ${saved.status}`);

  const window = parsePriceTable(saved.page);
  if (!window.ok) return refuse(`the page after saving could not be read: ${window.why}`);
  return { ok: true, window };
}
