import { randomUUID } from "node:crypto";

import { failure, json, jsonText, noContent } from "../frame/http.js";
import { withDefaults } from "../frame/options.js";
import { rawMember } from "./raw-json.js";

function readSave(body) {
  try {
    const text = body.toString();
    const { base, edited_at, by } = JSON.parse(text);
    const doc_text = rawMember(text, "doc");
    const complete = [edited_at, by, doc_text].every((value) => typeof value === "string");
    return complete && base !== undefined ? { base, edited_at, by, doc_text } : null;
  } catch {
    return null;
  }
}

/** One client's settings document, with every save that led to it. */
export class Settings {
  #saves = [];

  /** `seed` is a save that some other computer made, or nothing. */
  constructor(seed) {
    if (!seed) return;
    const edited_at = new Date().toISOString();
    const defaults = { doc: {}, doc_text: null, by: "Rezeption · 1.40.2", edited_at };
    const { doc, doc_text, ...save } = withDefaults("a save", defaults, seed);
    this.#store({ ...save, doc_text: doc_text ?? JSON.stringify(doc) });
  }

  fetch({ query }) {
    const have = query.get("have");
    return have === this.#current?.id ? noContent() : this.#answer(have, 200);
  }

  save({ body }) {
    const change = readSave(body);
    if (!change) return failure(400, "a save has base, doc, edited_at and by");
    if (change.base !== (this.#current?.id ?? null)) return this.#answer(change.base, 409);
    const { id, rev, saved_at } = this.#store(change);
    return json({ id, rev, saved_at });
  }

  state() {
    const current = this.#current;
    return current ? { ...current, doc: JSON.parse(current.doc_text) } : null;
  }

  get #current() {
    return this.#saves.at(-1);
  }

  #store({ by, edited_at, doc_text }) {
    const rev = this.#saves.length + 1;
    const saved_at = new Date().toISOString();
    this.#saves.push({ id: randomUUID(), rev, saved_at, by, edited_at, doc_text });
    return this.#current;
  }

  /** The current save, and whether the save that the computer named was ever made here. */
  #answer(named, status) {
    const known = named === null || this.#saves.some(({ id }) => id === named);
    if (!this.#current) return json({ current: null, known }, status);
    const { doc_text, ...head } = this.#current;
    const current = `${JSON.stringify(head).slice(0, -1)},"doc":${doc_text}}`;
    return jsonText(`{"current":${current},"known":${known}}`, status);
  }
}
