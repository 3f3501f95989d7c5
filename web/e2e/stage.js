import axe from "axe-core";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join, resolve } from "node:path";
import { chromium } from "playwright-core";

import { startSandbox } from "../../sandbox/index.js";
import { Program, waitFor } from "../../scripts/demo/program.js";

const PATIENCE_MS = 120_000;
const RELEASE_BUILD = new URL("../../build/release/belvora", import.meta.url).pathname;

function onPath(name) {
  const candidates = process.env.PATH.split(delimiter).map((folder) => join(folder, name));
  return candidates.find(existsSync) ?? assert.fail(`${name} is not on the PATH`);
}

/** The real program on an empty data folder, the sandbox around it, and a browser on its page. */
export class Stage {
  #complaints = [];

  async open() {
    this.folder = mkdtempSync(join(tmpdir(), "belvora-e2e-"));
    this.sandbox = await startSandbox();
    this.program = new Program({
      binary: resolve(process.env.BV_BINARY ?? RELEASE_BUILD),
      folder: this.folder,
      sandbox: this.sandbox,
      env: { DISPLAY: undefined, WAYLAND_DISPLAY: undefined },
    });
    await this.program.start();
    this.browser = await chromium.launch({ executablePath: onPath("chromium") });
    this.page = await this.browser.newPage({
      viewport: { width: 1380, height: 900 },
      locale: "de-AT",
      reducedMotion: "reduce",
      permissions: ["clipboard-read", "clipboard-write"],
    });
    this.page.setDefaultTimeout(PATIENCE_MS);
    this.#listen();
    await this.page.addInitScript(axe.source);
    await this.page.goto(this.program.address);
  }

  async close() {
    await this.browser?.close();
    await this.program?.stop();
    await this.sandbox?.close();
    rmSync(this.folder, { recursive: true, force: true, maxRetries: 5 });
  }

  /** Fails on a serious finding in what is on show, and on any error since the last look. */
  async inspect() {
    // What is being reloaded is dimmed for a moment; only a finding that stays counts.
    let findings;
    const sound = async () => (findings = await this.#findings()).length === 0;
    await waitFor("a sound page", sound, 60).catch((error) =>
      assert.fail(findings?.join("\n") ?? error),
    );
    assert.deepEqual(this.#complaints.splice(0), []);
  }

  #findings() {
    return this.page.evaluate(async () => {
      // Colours that are still fading would be measured half-way.
      const still = document.createElement("style");
      still.textContent =
        "*, ::backdrop { transition: none !important; animation: none !important }";
      document.head.append(still);
      const { violations } = await window.axe.run({ resultTypes: ["violations"] });
      still.remove();
      return violations
        .filter(({ impact }) => impact === "serious" || impact === "critical")
        .map(({ id, nodes: [first] }) => `${id}: ${first.html}\n${first.failureSummary}`);
    });
  }

  #listen() {
    this.page.on("pageerror", (error) => this.#complaints.push(error.stack));
    this.page.on("console", (message) => {
      if (message.type() !== "error") return;
      this.#complaints.push(`${message.text()} (${message.location().url})`);
    });
    this.page.on("request", (request) => {
      if (request.url().startsWith(this.program.origin)) return;
      this.#complaints.push(`asked the network for ${request.url()}`);
    });
  }
}
