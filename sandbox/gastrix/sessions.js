import { randomUUID } from "node:crypto";

import { readForm, redirect, withCookie } from "../frame/http.js";
import { loginPage } from "./layout.js";

const COOKIE = "gastrix_session";

/** Which browser is signed in to which account. */
export class Sessions {
  /** Every attempt to sign in, without its password. */
  attempts = [];

  #accounts;
  #signedIn = new Map();
  #spoiled = new Set();

  constructor(accounts) {
    this.#accounts = accounts;
  }

  /** The account that the request's cookie is signed in to, if any. */
  accountOf(request, switches) {
    const cookie = request.cookies[COOKIE];
    if (this.#signedIn.has(cookie) && switches.expire_session_after !== null) {
      if (switches.expire_session_after-- === 0) {
        switches.expire_session_after = null;
        this.#signedIn.delete(cookie);
      }
    }
    return this.#signedIn.get(cookie);
  }

  showForm(request) {
    return withCookie(loginPage(), COOKIE, request.cookies[COOKIE] ?? randomUUID());
  }

  async signIn(request, switches) {
    const form = await readForm(request);
    const user = form.get("bid");
    const cookie = request.cookies[COOKIE];
    if (switches.spoil_cookies > 0 && !this.#spoiled.has(cookie)) {
      switches.spoil_cookies -= 1;
      this.#spoiled.add(cookie);
    }
    const spoiled = this.#spoiled.has(cookie);
    const account = this.#accounts.find(
      (candidate) => candidate.user === user && candidate.password === form.get("pwd"),
    );
    this.attempts.push({ user, ok: !spoiled && account !== undefined });

    if (spoiled) return loginPage("Ihre Sitzung ist ungültig. Bitte löschen Sie die Cookies.");
    if (!account) return loginPage("Benutzername oder Passwort ist falsch.");
    const session = randomUUID();
    this.#signedIn.set(session, account);
    return withCookie(redirect("/Uebersicht"), COOKIE, session);
  }
}
