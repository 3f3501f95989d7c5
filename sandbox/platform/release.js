import { readFileSync } from "node:fs";

import { json, reply } from "../frame/http.js";
import { withDefaults } from "../frame/options.js";

/** The download path that an envelope announces; none when a test seeded a broken one. */
function announcedPath(envelope) {
  try {
    return JSON.parse(Buffer.from(envelope.split(".")[0], "base64url")).path;
  } catch {
    return undefined;
  }
}

/** The answers that publish a seeded release, by path. The platform signs and checks nothing. */
export function releaseAnswers(seed) {
  if (!seed) return new Map();
  const defaults = { manifest: "", file: null, content: "" };
  const { manifest, file, content } = withDefaults("a release", defaults, seed);
  const program = file === null ? content : readFileSync(file);
  return new Map([
    ["/api/release", json({ manifest })],
    [announcedPath(manifest), reply(200, "application/octet-stream", program)],
  ]);
}
