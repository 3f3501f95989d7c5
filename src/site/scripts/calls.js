/**
 * One call to the site. Gives `{body, bytes}`, `{refused, challenge}`, or `{error}` when the call
 * went unanswered.
 */
async function call(path, parameters, timeoutMs) {
  let response;
  let text;
  try {
    response = await fetch(`${path}?${new URLSearchParams(parameters)}`, {
      cache: "no-store",
      signal: AbortSignal.timeout(timeoutMs),
    });
    text = await response.text();
  } catch (error) {
    return { error: `the site did not answer: ${error.message}` };
  }

  const body = parsed(text);
  if (response.status === 403 || response.status === 429) {
    const challenge = text.includes('data-page="challenge"');
    const words = challenge ? "it asks for a human" : (body?.error ?? `status ${response.status}`);
    return { refused: String(words).slice(0, 200), challenge };
  }
  if (!response.ok) return { error: `the site answered with status ${response.status}` };
  return { body, bytes: Number(response.headers.get("content-length")) || text.length };
}

function parsed(text) {
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

/** JSON without the halves of surrogate pairs that no UTF-8 can hold. */
function asText(value) {
  return JSON.stringify(value).replace(/\\ud[89a-f][0-9a-f]{2}/g, "\\ufffd");
}

async function readAreas({ dest, timeout_ms }) {
  const { body, refused, error } = await call("api/areas", { dest }, timeout_ms);
  return asText({ areas: body?.areas, refused, error });
}

/**
 * Walks the lists of `order.searches` one after the other. To keep the answer small, each house is
 * sent once, and an offer is the list of its values in the order of `order.offer_keys`, with the
 * place of its house in `houses` as its `house`.
 */
async function readBatch(order) {
  const batch = { houses: [], reads: [], halt: null, unanswered: order.unanswered };
  const places = new Map();
  let pagesLeft = order.pages;

  function placeOf(house) {
    if (!places.has(house?.id)) places.set(house?.id, batch.houses.push(house ?? null) - 1);
    return places.get(house?.id);
  }

  function packed(offer) {
    return order.offer_keys.map((key) => (key === "house" ? placeOf(offer?.house) : offer?.[key]));
  }

  /** Fills `read`, and gives its error if it has one. */
  async function walk(parameters, read) {
    for (let offset = 0; offset !== null; ) {
      if (pagesLeft === 0) {
        batch.halt = "page_cap";
        return "the page cap was reached before the end of the list";
      }
      pagesLeft -= 1;
      read.tries += 1;
      const answer = await call("api/search", { ...parameters, offset }, order.timeout_ms);
      if (answer.refused !== undefined) {
        batch.halt = "refused";
        Object.assign(read, answer);
        return `the site refused: ${answer.refused}`;
      }
      if (!isPage(answer.body, offset)) {
        batch.unanswered += 1;
        if (batch.unanswered >= order.most_unanswered) batch.halt = "silent";
        return answer.error ?? "the site's answer is no page of the list";
      }
      batch.unanswered = 0;
      read.pages += 1;
      read.bytes += answer.bytes;
      read.total = Number.isSafeInteger(answer.body.total) ? answer.body.total : null;
      for (const offer of answer.body.offers) read.offers.push(packed(offer));
      offset = answer.body.next_offset;
    }
    return null;
  }

  for (const parameters of order.searches) {
    if (pagesLeft === 0) batch.halt ??= "page_cap";
    if (batch.halt) break;
    const started = performance.now();
    const read = { offers: [], pages: 0, tries: 0, bytes: 0 };
    read.error = await walk(parameters, read);
    read.ms = Math.round(performance.now() - started);
    batch.reads.push(read);
  }
  return asText(batch);
}

/** A page that does not lead further would be asked for without end. */
function isPage(body, offset) {
  if (!Array.isArray(body?.offers)) return false;
  const next = body.next_offset;
  return next === null || (Number.isSafeInteger(next) && next > offset && body.offers.length > 0);
}
