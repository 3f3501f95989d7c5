// Requests and replies as plain values, so that a fault can alter a reply before it is sent.

import { buffer } from "node:stream/consumers";

/** Reads a whole request that arrived on the stand-in's address number `address`. */
export async function readRequest(incoming, address) {
  const url = new URL(`http://stand-in${incoming.url}`);
  const cookies = (incoming.headers.cookie ?? "").split(";").map((pair) => pair.trim().split("="));
  return {
    address,
    method: incoming.method,
    url: incoming.url,
    path: url.pathname,
    query: url.searchParams,
    headers: incoming.headers,
    cookies: Object.fromEntries(cookies),
    body: await buffer(incoming),
  };
}

/** The fields of a posted form, URL-encoded or multipart. */
export function readForm({ headers, body }) {
  const type = headers["content-type"] ?? "";
  return type.startsWith("multipart/")
    ? new Response(body, { headers: { "content-type": type } }).formData()
    : new URLSearchParams(body.toString());
}

export function reply(status, type, body) {
  const headers = { "content-type": type, "cache-control": "no-store" };
  return { status, headers, body: Buffer.isBuffer(body) ? body : Buffer.from(body) };
}

export const jsonText = (text, status = 200) => reply(status, "application/json", text);
export const json = (value, status = 200) => jsonText(JSON.stringify(value), status);
export const failure = (status, error) => json({ error }, status);
export const noContent = () => reply(204, "text/plain", "");
export const page = (markup, status = 200) =>
  reply(status, "text/html; charset=utf-8", String(markup));

export const withHeaders = (answer, headers) => ({
  ...answer,
  headers: { ...answer.headers, ...headers },
});

export const redirect = (location) => withHeaders(page("", 302), { location });

/** Adds a cookie that a browser profile keeps when the browser closes. */
export const withCookie = (answer, name, value) =>
  withHeaders(answer, { "set-cookie": `${name}=${value}; Path=/; Max-Age=2592000; HttpOnly` });

export function send(response, { status, headers, body }) {
  response.writeHead(status, { ...headers, "content-length": body.length }).end(body);
}
