/** Whether the visible page is one that only a signed-in user gets. It cannot tell which user. */
function signedIn() {
  const marks = 'input[name="fHotel"], a[href="/Check-I-O"], a[href="/To-Do"]';
  return !document.querySelector('input[type="password"]') && !!document.querySelector(marks);
}

/** The beginning of what the visible page says. */
function pageText() {
  return (document.body?.innerText ?? "").slice(0, 300);
}
