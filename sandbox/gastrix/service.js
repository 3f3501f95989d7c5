import { page, readForm, redirect } from "../frame/http.js";
import { addDays, today } from "../frame/nights.js";
import { withDefaults } from "../frame/options.js";
import { Account } from "./account.js";
import { DEFAULT_ACCOUNTS } from "./default-seed.js";
import { nightOfKey } from "./notation.js";
import { pricePage } from "./price-page.js";
import { PricePosts } from "./price-post.js";
import { Sessions } from "./sessions.js";
import { saveSettings, SETTINGS_FORMS, settingsPage } from "./settings-pages.js";
import * as structure from "./structure-pages.js";

const PLAIN_PAGES = {
  "/": structure.overviewPage,
  "/Uebersicht": structure.overviewPage,
  "/To-Do": structure.toDoPage,
  "/Check-I-O": structure.checkInPage,
  "/Einstellungen/Zimmergruppen": structure.roomGroupsPage,
  "/Info/Zimmer": structure.roomsPage,
};

const FIRST_ACCOUNT_NUMBER = 4711;

/** The first night of the price page at `path`, or null when the path names no price page. */
function pricePageStart(path, account) {
  const key = path.match(/^\/Preise\/\/(\d*)$/)?.[1];
  return key === "" ? account.today : nightOfKey(key);
}

/** The hotel system's web application. */
export default class Gastrix {
  static addresses = 1;
  static switches = {
    spoil_cookies: 0,
    expire_session_after: null,
    lose_first_price: false,
    misland_price: false,
    misland_by: 700,
    ignore_save: false,
    ignore_put_back: false,
    ignore_box: false,
    ignore_settings: false,
    shift_pages_by: 0,
  };

  #today;
  #accounts;
  #sessions;
  #pricePosts = new PricePosts();
  #posts = [];

  constructor(given) {
    const seed = withDefaults("the seed", { today: today(), accounts: DEFAULT_ACCOUNTS }, given);
    this.#today = seed.today;
    this.#accounts = seed.accounts.map(
      (account, index) => new Account(account, FIRST_ACCOUNT_NUMBER + index, seed.today),
    );
    this.#sessions = new Sessions(this.#accounts);
  }

  async handle(request, switches) {
    const { path } = request;
    const posted = request.method === "POST";
    if (path === "/Login") {
      return posted ? this.#sessions.signIn(request, switches) : this.#sessions.showForm(request);
    }
    const account = this.#sessions.accountOf(request, switches);
    if (!account) return redirect("/Login");

    const accept = async (save) => {
      const changes = save(await readForm(request));
      const accepted = changes !== null;
      this.#posts.push({ user: account.user, path, accepted, changes: changes ?? [] });
    };
    if (path in SETTINGS_FORMS) {
      if (posted) await accept((form) => saveSettings(account, path, form, switches));
      return settingsPage(account, path);
    }
    const start = pricePageStart(path, account);
    if (start) {
      if (posted) await accept((form) => this.#pricePosts.save(account, start, form, switches));
      return pricePage(account, addDays(start, switches.shift_pages_by));
    }
    return PLAIN_PAGES[path]?.(account) ?? page("Seite nicht gefunden", 404);
  }

  state() {
    const accounts = this.#accounts.map((account) => [account.user, account.state()]);
    return {
      today: this.#today,
      accounts: Object.fromEntries(accounts),
      sign_ins: this.#sessions.attempts,
      posts: this.#posts,
    };
  }
}
