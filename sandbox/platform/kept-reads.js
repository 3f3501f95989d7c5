import { failure, json, reply } from "../frame/http.js";

const keyOf = (query) => JSON.stringify(["night", "guests", "set"].map((name) => query.get(name)));
const referenceOf = ({ night, guests, set, read_at }) => ({ night, guests, set, read_at });

/** One client's market reads: the newest for each night, number of guests and set of houses. */
export class KeptReads {
  #reads = new Map();
  #lastKeptMs = 0;

  upload({ query, body }) {
    const read = referenceOf(Object.fromEntries(query));
    if (Object.values(read).includes(undefined) || !/^\d+$/.test(read.guests)) {
      return failure(400, "a read has night, guests, set and read_at");
    }
    const key = keyOf(query);
    if (this.#reads.get(key)?.read_at > read.read_at) return json({ kept: false });

    // No two reads share an instant, so a listing can go on exactly where the last one ended.
    this.#lastKeptMs = Math.max(Date.now(), this.#lastKeptMs + 1);
    const kept_at = new Date(this.#lastKeptMs).toISOString();
    this.#reads.delete(key);
    this.#reads.set(key, { ...read, guests: Number(read.guests), kept_at, body });
    return json({ kept: true });
  }

  download({ query }) {
    const read = this.#reads.get(keyOf(query));
    return read ? reply(200, "application/gzip", read.body) : failure(404, "no such read");
  }

  list({ query }) {
    const since = query.get("since") ?? "";
    const reads = [...this.#reads.values()].filter(({ kept_at }) => kept_at > since);
    return json({ reads: reads.map(referenceOf), next: reads.at(-1)?.kept_at ?? since });
  }

  state() {
    return [...this.#reads.values()].map(({ body, ...read }) => ({ ...read, bytes: body.length }));
  }
}
