// The faults of a network and a server, which every stand-in can show on any of its routes.

import { Readable } from "node:stream";
import { setTimeout as sleep } from "node:timers/promises";

import { reply, send } from "./http.js";
import { withDefaults } from "./options.js";

const RULE_DEFAULTS = {
  effect: null,
  address: null,
  method: null,
  path: "/",
  contains: "",
  skip: 0,
  times: null,
  status: 503,
  body: "Service Unavailable",
  ms: 1000,
  bytes: 4 * 1024 * 1024 + 1,
};

/**
 * Breaks the connection within the status line. A browser silently repeats a request whose
 * connection broke before the first byte, which would hide the fault.
 */
const breakOff = (response) => response.socket?.end("HTT");

function* endlessly(body) {
  yield body;
  const blanks = Buffer.alloc(64 * 1024, " ");
  for (;;) yield blanks;
}

/** What each effect does. `serve` carries the request out and gives the sound answer. */
const EFFECTS = {
  answer: ({ rule, response }) => send(response, reply(rule.status, "text/html", rule.body)),
  drop: ({ response }) => breakOff(response),
  hang: async ({ response, lifted }) => {
    await lifted;
    breakOff(response);
  },
  lose: async ({ response, serve }) => {
    await serve();
    breakOff(response);
  },
  hold: async ({ response, serve, lifted }) => {
    const answer = await serve();
    await lifted;
    send(response, answer);
  },
  delay: async ({ rule, response, serve }) => {
    const answer = await serve();
    await sleep(rule.ms, undefined, { ref: false });
    send(response, answer);
  },
  truncate: async ({ response, serve }) => {
    const { status, headers, body } = await serve();
    response.writeHead(status, { ...headers, "content-length": body.length });
    response.write(body.subarray(0, body.length >> 1), () => response.socket?.end());
  },
  flip: async ({ response, serve }) => {
    const answer = await serve();
    const body = Buffer.from(answer.body);
    body[body.length >> 1] ^= 1;
    send(response, { ...answer, body });
  },
  pad: async ({ rule, response, serve }) => {
    const answer = await serve();
    const body = Buffer.alloc(Math.max(rule.bytes, answer.body.length), " ");
    answer.body.copy(body);
    send(response, { ...answer, body });
  },
  endless: async ({ response, serve }) => {
    const { status, headers, body } = await serve();
    Readable.from(endlessly(body)).pipe(response.writeHead(status, headers));
  },
};

function readRule(given) {
  const rule = withDefaults("a fault", RULE_DEFAULTS, given);
  if (!Object.hasOwn(EFFECTS, rule.effect)) {
    throw new Error(`a fault's effect is one of ${Object.keys(EFFECTS)}`);
  }
  return rule;
}

const matches = (rule, request) =>
  (rule.address ?? request.address) === request.address &&
  (rule.method ?? request.method) === request.method &&
  request.path.startsWith(rule.path) &&
  request.url.includes(rule.contains);

/** One list of fault rules, in force until it is lifted. */
export class Faults {
  #rules;
  #lift;
  #lifted = new Promise((resolve) => (this.#lift = resolve));

  constructor(rules = []) {
    this.#rules = rules.map(readRule);
  }

  /** The first rule that strikes `request`, if any. Counts the request against the rules. */
  take(request) {
    for (const rule of this.#rules) {
      if (rule.times === 0 || !matches(rule, request)) continue;
      if (rule.skip > 0) {
        rule.skip -= 1;
        continue;
      }
      if (rule.times !== null) rule.times -= 1;
      return rule;
    }
    return undefined;
  }

  /** Answers as `rule` says. */
  strike(rule, response, serve) {
    return EFFECTS[rule.effect]({ rule, response, serve, lifted: this.#lifted });
  }

  /** Lets go of every request that these rules keep waiting. */
  lift() {
    this.#lift();
  }
}
