// Without `Hotel` the hotel system answers with the page and keeps what it had.
const SETTINGS_STATE_FIELD =
  /^(form_url|fHotel|f_action|ui_mode|CLX_Access|Hotel|Room|Roomgroup|Roomcategory|Rate|rateconfig_form|dayratesform)$/;
const SETTINGS_VALUE_FIELD = /^(in|pv|dat|dat_p|txt)\[/;

/** What a field was served with. */
function servedValue(field) {
  if (field.tagName === "SELECT") {
    const options = field.querySelectorAll("option");
    const only = options.length === 1 ? options[0] : null;
    return optionValue(field.querySelector("option[selected]") ?? only);
  }
  if (typeOf(field) === "checkbox") return field.hasAttribute("checked") ? "on" : "";
  return field.getAttribute("value") ?? "";
}

function fieldNamed(root, name) {
  return [...root.querySelectorAll("[name]")].find((field) => field.getAttribute("name") === name);
}

/** The pairs that the form itself would post, with `value` in the field `changed`. */
function settingsFormPairs(form, changed, value) {
  const pairs = [...form.elements].flatMap((field) => {
    const name = field.getAttribute("name") ?? "";
    const belongs = SETTINGS_STATE_FIELD.test(name) || SETTINGS_VALUE_FIELD.test(name);
    if (!belongs || field.disabled) return [];
    if (["file", "submit", "button"].includes(typeOf(field))) return [];
    if (name === changed) return [[name, value]];
    if (isBox(field)) {
      return field.hasAttribute("checked") ? [[name, field.getAttribute("value") ?? "on"]] : [];
    }
    return [[name, field.tagName === "TEXTAREA" ? field.textContent : servedValue(field)]];
  });
  return [...pairs, ["s[res]", "0"]];
}

function postSettings(form, path, pairs) {
  const action = form.getAttribute("action") || path;
  if (!form.getAttribute("enctype")?.includes("multipart")) return postUrlEncoded(action, pairs);
  const body = new FormData();
  for (const [name, value] of pairs) body.append(name, value);
  return request(action, { method: "POST", body });
}

/** Brings one field of a settings page to `value`. Without `save` it only compares. */
async function setSetting(path, setting, value, save) {
  const served = await request(path);
  if (!served.page) return refuse(`the hotel system answered ${served.status}`);
  const form = served.page.getElementById("form");
  if (!form) return refuse(`the settings form is not on ${path}`);
  const name = `in[${setting}]`;
  const field = fieldNamed(form, name);
  if (!field) return refuse(`${name} is not on ${path}`);

  const changed = servedValue(field) !== value;
  if (!changed || !save) return { ok: true, changed };

  const saved = await postSettings(form, path, settingsFormPairs(form, name, value));
  if (!saved.page) return refuse(`saving was refused with ${saved.status}`);
  const savedField = fieldNamed(saved.page, name);
  const held = savedField ? servedValue(savedField) : "";
  if (held === value) return { ok: true, changed };
  const [is, wanted] = [held, value].map((text) => JSON.stringify(text));
  return refuse(`saved, but ${name} holds ${is} instead of ${wanted}`);
}
