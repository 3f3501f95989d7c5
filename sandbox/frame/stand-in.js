import { once } from "node:events";
import { createServer } from "node:http";

import { Faults } from "./faults.js";
import { failure, json, readRequest, send } from "./http.js";
import { withDefaults } from "./options.js";

const LOGGED_REQUESTS = 20_000;

/**
 * One service on loopback, with its control routes, its faults and its request log.
 *
 * A service is a class with the statics `addresses` (how many) and `switches` (their defaults), a
 * constructor taking a seed, `handle(request, switches)` giving a reply, and `state()`.
 */
export class StandIn {
  /** The base addresses, without a trailing slash. */
  urls = [];

  #Service;
  #service;
  #switches;
  #faults = new Faults();
  #requests = [];
  #servers = [];

  static async start(Service) {
    const standIn = new StandIn(Service);
    for (let address = 0; address < Service.addresses; address++) await standIn.#listen(address);
    return standIn;
  }

  constructor(Service) {
    this.#Service = Service;
    this.reset();
  }

  get url() {
    return this.urls[0];
  }

  state() {
    return structuredClone({
      ...this.#service.state(),
      switches: this.#switches,
      requests: this.#requests,
    });
  }

  /** Replaces everything that the service holds. Switches and the request log stay. */
  seed(seed = {}) {
    this.#service = new this.#Service(seed);
  }

  /** Changes the switches named and leaves the others. */
  switches({ faults, ...named }) {
    const switches = withDefaults("the list of switches", this.#switches, named);
    if (faults) {
      const next = new Faults(faults);
      this.#faults.lift();
      this.#faults = next;
    }
    this.#switches = switches;
  }

  /** Back to the default seed, with no switch set and an empty request log. */
  reset() {
    this.seed();
    this.#switches = this.#Service.switches;
    this.switches({ faults: [] });
    this.#requests = [];
  }

  async close() {
    for (const server of this.#servers) {
      server.close().closeAllConnections();
      await once(server, "close");
    }
  }

  async #listen(address) {
    // Idle connections stay open: closing one races with the client's next request on it.
    const server = createServer({ keepAliveTimeout: 0 }, async (incoming, response) => {
      try {
        const request = await readRequest(incoming, address);
        if (request.path.startsWith("/_control/")) send(response, this.#control(request));
        else await this.#answer(request, response);
      } catch (error) {
        if (incoming.complete) console.error(error);
        response.destroy();
      }
    });
    await once(server.listen(0, "127.0.0.1"), "listening");
    this.#servers.push(server);
    this.urls.push(`http://127.0.0.1:${server.address().port}`);
  }

  #control({ method, path, body }) {
    const action = path.slice("/_control/".length);
    if (method === "GET" && action === "state") return json(this.state());
    if (method !== "POST" || !["seed", "switches", "reset"].includes(action)) {
      return failure(404, "no such control route");
    }
    try {
      this[action](JSON.parse(body.toString() || "{}") ?? {});
      return json({ ok: true });
    } catch (error) {
      return failure(400, error.message);
    }
  }

  async #answer(request, response) {
    const rule = this.#faults.take(request);
    const { address, method, path, url } = request;
    const entry = { address, method, path, url, status: null, fault: rule?.effect ?? null };
    if (this.#requests.push(entry) > LOGGED_REQUESTS) this.#requests.shift();

    const serve = async () => {
      const answer = await this.#service.handle(request, this.#switches);
      entry.status = answer.status;
      return answer;
    };
    if (rule) await this.#faults.strike(rule, response, serve);
    else send(response, await serve());
  }
}
