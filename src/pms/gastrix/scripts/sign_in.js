/** Fills in the visible login form and submits it. */
function signIn(user, password) {
  // Through the prototype's setter and with events, so that the page's own scripts see the value.
  function fill(field, value) {
    const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), "value")?.set;
    if (setter) setter.call(field, value);
    else field.value = value;
    for (const type of ["input", "change"]) field.dispatchEvent(new Event(type, { bubbles: true }));
  }

  const passwordField = document.querySelector('input[type="password"]');
  if (!passwordField) return refuse("no password field");

  const form = passwordField.closest("form") ?? document;
  const userField =
    form.querySelector('input[name="bid"]') ??
    form.querySelector('input[type="text"], input[type="email"], input:not([type])');
  if (!userField) return refuse("no username field");

  fill(userField, user);
  fill(passwordField, password);

  const submit =
    [...form.querySelectorAll("button, input")].find((control) => control.type === "submit") ??
    form.querySelector("button");
  if (!submit) return refuse("no submit button");

  submit.click();
  return { ok: true };
}
