type Query = Record<string, string | number | boolean | null | undefined>;

const MAX_ERROR_LENGTH = 300;

/** The address of a route with its query (absent values left out) and the page's token. */
function address(path: string, query: Query = {}): string {
  const token = new URLSearchParams(location.search).get("t") ?? "";
  const pairs = Object.entries({ ...query, t: token }).flatMap(([key, value]) =>
    value == null ? [] : `${key}=${encodeURIComponent(value)}`,
  );
  return `${path}?${pairs.join("&")}`;
}

function errorMember(body: string): string | undefined {
  try {
    const { error } = JSON.parse(body) as { error?: unknown };
    return typeof error === "string" ? error : undefined;
  } catch {
    return undefined;
  }
}

export async function getJson<T>(path: string, query?: Query, signal?: AbortSignal): Promise<T> {
  const answer = await fetch(address(path, query), { signal });
  if (!answer.ok) throw new Error(`HTTP ${answer.status}`);
  return answer.json() as Promise<T>;
}

export async function getText(path: string, query?: Query): Promise<string> {
  const answer = await fetch(address(path, query));
  const body = await answer.text();
  if (!answer.ok) throw new Error(errorMember(body) ?? `HTTP ${answer.status}`);
  return body;
}

async function send<T>(method: string, path: string, body: unknown, init?: RequestInit) {
  const answer = await fetch(address(path), {
    ...init,
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (answer.ok) return answer.json() as Promise<T>;
  const text = await answer.text();
  throw new Error(
    errorMember(text) ?? (text.trim().slice(0, MAX_ERROR_LENGTH) || `HTTP ${answer.status}`),
  );
}

/** The answer of a command that has nothing else to say. */
export interface Ack {
  ok: boolean;
  action: string;
}

export function postJson<T = Ack>(path: string, body?: unknown, init?: RequestInit): Promise<T> {
  return send<T>("POST", path, body, init);
}

export function deleteJson<T = Ack>(path: string, body?: unknown): Promise<T> {
  return send<T>("DELETE", path, body);
}

/** What to tell the user about a failure. `fetch` rejects with a TypeError when nobody answers. */
export function errorText(error: unknown): string {
  if (error instanceof TypeError) return "Keine Verbindung zum Dienst.";
  return error instanceof Error ? error.message : String(error);
}
