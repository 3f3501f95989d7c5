import { failure } from "../frame/http.js";
import { withDefaults } from "../frame/options.js";
import { KeptReads } from "./kept-reads.js";
import { releaseAnswers } from "./release.js";
import { Settings } from "./settings.js";

const CLIENT_ROUTES = {
  "GET /api/settings": ({ settings }, request) => settings.fetch(request),
  "PUT /api/settings": ({ settings }, request) => settings.save(request),
  "GET /api/market/reads": ({ reads }, request) => reads.list(request),
  "GET /api/market/read": ({ reads }, request) => reads.download(request),
  "PUT /api/market/read": ({ reads }, request) => reads.upload(request),
};

const newClient = (save) => ({ settings: new Settings(save), reads: new KeptReads() });

/** The maker's platform: releases for everybody, settings and market reads per bearer token. */
export default class Platform {
  static addresses = 2;
  static switches = { unauthorised: false };

  #clients;
  #release;

  constructor(seed) {
    const { settings, release } = withDefaults("the seed", { settings: {}, release: null }, seed);
    this.#clients = new Map(
      Object.entries(settings).map(([token, save]) => [token, newClient(save)]),
    );
    this.#release = releaseAnswers(release);
  }

  handle(request, switches) {
    if (request.method === "GET" && this.#release.has(request.path)) {
      return this.#release.get(request.path);
    }
    const route = CLIENT_ROUTES[`${request.method} ${request.path}`];
    if (!route) return failure(404, "no such route");

    const token = request.headers.authorization?.match(/^Bearer (.+)$/)?.[1];
    if (!token || switches.unauthorised) return failure(401, "the token is not valid");
    if (!this.#clients.has(token)) this.#clients.set(token, newClient());
    return route(this.#clients.get(token), request);
  }

  state() {
    const clients = [...this.#clients].map(([token, { settings, reads }]) => [
      token,
      { settings: settings.state(), reads: reads.state() },
    ]);
    return { clients: Object.fromEntries(clients) };
  }
}
