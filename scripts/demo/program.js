import { spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { once } from "node:events";
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

/** Asks until `question` gives something truthy, and gives that. */
export async function waitFor(what, question, seconds = 300) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
    const answer = await question();
    if (answer) return answer;
  }
  throw new Error(`gave up waiting for ${what}`);
}

/** The real program on a data folder of its own, with the sandbox as its outside world. */
export class Program {
  token = randomBytes(16).toString("hex");
  /** What it has written to standard error. */
  complaints = "";

  /** `env` is added to this process's; a variable given as undefined is removed. */
  constructor({ binary, folder, sandbox, env = {} }) {
    Object.assign(this, { binary, folder, env, data: join(folder, "data") });
    mkdirSync(this.data, { recursive: true, mode: 0o700 });
    const deployment = {
      platform_urls: sandbox.platform.urls,
      platform_token: "sandbox-client",
      booking_url: sandbox.booking.url,
      openholidays_url: sandbox.holidays.urls[0],
      nager_url: sandbox.holidays.urls[1],
    };
    const lines = Object.entries(deployment).map(([key, it]) => `${key} = ${JSON.stringify(it)}\n`);
    writeFileSync(join(this.data, "deployment.toml"), lines.join(""), { mode: 0o600 });
  }

  /** Resolves once the API listens. */
  async start() {
    const earlierStarts = this.#ports().length;
    this.child = spawn(this.binary, [], {
      stdio: ["ignore", "ignore", "pipe"],
      env: {
        ...process.env,
        BV_DATA_DIR: this.data,
        BV_TOKEN: this.token,
        XDG_CONFIG_HOME: join(this.folder, "config"),
        ...this.env,
      },
    });
    this.child.stderr.on("data", (text) => (this.complaints += text));
    this.ended = once(this.child, "exit").then(([code, signal]) => code ?? signal);
    const port = await waitFor("the program to listen", () => {
      if (!this.running) throw new Error(`the program ended while starting\n${this.complaints}`);
      return this.#ports()[earlierStarts];
    });
    this.origin = `http://127.0.0.1:${port}`;
    return this;
  }

  get running() {
    return this.child?.exitCode === null && this.child.signalCode === null;
  }

  get address() {
    return `${this.origin}/dashboard?t=${this.token}`;
  }

  /** Gives the exit code, or the signal that ended it. */
  stop(signal = "SIGTERM") {
    this.child?.kill(signal);
    return this.ended;
  }

  get(path) {
    return this.ask("GET", path);
  }

  post(path, body) {
    return this.ask("POST", path, body);
  }

  /** The answer's JSON; any status but 200 throws. */
  async ask(method, path, body) {
    const headers = { "x-bv-token": this.token };
    const answer = await fetch(this.origin + path, { method, headers, body: JSON.stringify(body) });
    if (!answer.ok) throw new Error(`${method} ${path}: ${answer.status} ${await answer.text()}`);
    return answer.json();
  }

  /** Saves the settings as `change` leaves them. */
  async changeSettings(change) {
    const settings = await this.get("/api/config");
    change(settings);
    return this.post("/api/config", settings);
  }

  /** All that it has logged on this data folder. */
  log() {
    const logs = join(this.data, "logs");
    const files = existsSync(logs) ? readdirSync(logs).sort() : [];
    return files.map((name) => readFileSync(join(logs, name), "utf8")).join("");
  }

  #ports() {
    return [...this.log().matchAll(/local API listening .* port=(\d+)\n/g)].map(([, port]) => port);
  }
}
