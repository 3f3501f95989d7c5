// One hotelier's first day, from an empty data folder on. Each step builds on those before it.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { waitFor } from "../../scripts/demo/program.js";
import { Stage } from "./stage.js";

const NIGHTS = 14;
const VIEWS = ["Übersicht", "Kalender", "Strategie", "Angebot", "Wettbewerb", "Einstellungen"];

const stage = new Stage();
before(() => stage.open());
after(() => stage.close());

// Views that were left stay in the page, hidden; roles find only what is on show.
const role = (kind, name, within = stage.page) => within.getByRole(kind, { name, exact: true });
const click = (name, within) => role("button", name, within).click();
const type = (label, text) => role("textbox", label).fill(text);
const show = (view) => click(view, role("navigation", "Ansichten"));
const see = (text, within = stage.page) =>
  within.getByText(text).filter({ visible: true }).first().waitFor();
const clipboard = () => stage.page.evaluate(() => navigator.clipboard.readText());
const loaded = () =>
  stage.page
    .getByText("Wird geladen")
    .filter({ visible: true })
    .first()
    .waitFor({ state: "detached" });
const doubleRoom = () => role("group", "Doppelzimmer");

const house = async () => (await stage.program.get("/api/board")).properties[0];
const night = async (lead) => (await house()).days.find((day) => day.lead === lead);

async function saveSettings() {
  const bar = role("region", "Ungespeicherte Änderungen");
  await click("Speichern", bar);
  await bar.waitFor({ state: "detached" });
}

function atRest() {
  return waitFor("the program to be at rest", async () => {
    const { market, hotel_running } = await stage.program.get("/api/activity");
    return !market.reading && !hotel_running;
  });
}

function arrivalInGastrix(date, cents) {
  const doubles = () => stage.sandbox.gastrix.state().accounts.lindenhof.prices.DZ[2];
  return waitFor(`${cents} cents on ${date} in Gastrix`, () => doubles()[date] === cents, 120);
}

let broken = false;
function step(name, act) {
  test(name, async () => {
    assert.ok(!broken, "an earlier step failed");
    broken = true;
    await act();
    await stage.inspect();
    broken = false;
  });
}

step("a newcomer is led from the first screen to a hotel with a rule", async () => {
  await see("Willkommen bei Belvora");
  await stage.inspect();
  await click("Hotel anlegen");
  await click("Hotel hinzufügen");
  await type("Name des Hotels", "Hotel Lindenhof");
  await stage.inspect();
  await role("tab", "Markt").click();
  await type("Zeitraum", String(NIGHTS));
  await saveSettings();
  await click("Strategie wählen");
  await role("button", /^Marktmitte/).click();
  await click("Speichern");
  await see("Strategie gespeichert");
});

step("the first sync prices every night", async () => {
  await show("Übersicht");
  await click("Preise synchronisieren");
  await see("Mitte des Marktes", doubleRoom());
  await waitFor("every night to be priced from its market", async () => {
    const { days } = await house();
    return days.length >= NIGHTS && days.every((day) => day.dz.why.includes("Mitte des Marktes"));
  });
  await atRest();
});

step("Einstellungen connects the hotel system, and a transfer writes the prices", async () => {
  await click("Hotelprogramm verbinden");
  await role("switch", "Preise ins Hotelprogramm übertragen").click();
  await type("Adresse des Hotelprogramms", stage.sandbox.gastrix.url);
  await type("Benutzername", "lindenhof");
  await stage.page.getByLabel("Passwort", { exact: true }).fill("linde-1904");
  await saveSettings();
  await role("cell", /^DZ\b/).waitFor();
  await stage.inspect();
  await atRest();

  await click("Übertragung");
  await click("Jetzt übertragen");
  await role("cell", "gesetzt").first().waitFor();
  const { date, dz } = await night(3);
  await arrivalInGastrix(date, dz.target);
  await stage.inspect();
  await click("Schließen");
});

step(
  "a hand price from Übersicht arrives in the hotel system, and so does its undoing",
  async () => {
    const { date, dz } = await night(3);
    await show("Übersicht");
    await role("group", "Nächte").getByRole("button").nth(3).click();
    await click("Von Hand setzen", doubleRoom());
    // Near enough for the step limit to allow the way back in one move.
    const byHand = dz.target + 2_000;
    await type("Preis für Doppelzimmer", String(byHand / 100));
    await stage.page.keyboard.press("Enter");
    await arrivalInGastrix(date, byHand);
    await see("Im Hotelprogramm eingetragen");
    await stage.inspect();
    await click(/^Regelpreis/, doubleRoom());
    await arrivalInGastrix(date, dz.target);
  },
);

step("Kalender prices a selection from the keyboard", async () => {
  await show("Kalender");
  const grid = role("grid", "Preise Hotel Lindenhof");
  await role("columnheader", /\d{4}/, grid).last().click();
  await stage.page.keyboard.type("222");
  await stage.page.keyboard.press("Enter");
  const byHand = (day) => [day.ez, day.dz].every((cell) => cell.target === 22_200);
  const { date } = await waitFor("the prices", async () => (await house()).days.find(byHand));
  await arrivalInGastrix(date, 22_200);
  await stage.inspect();
  await grid.press("Delete");
  await waitFor("the rule's prices", async () => !(await house()).days.some(byHand));
});

step("Strategie shows a rule's error, previews the mended rule and saves it", async () => {
  await show("Strategie");
  await type("Regel (SQL)", "SELECT date, room, medain AS price FROM night");
  await see(/no such column: medain/);
  await stage.inspect();
  await type(
    "Regel (SQL)",
    "SELECT date, room, median, 150 AS price, 'fest' || 'gelegt' AS why FROM night",
  );
  await see("festgelegt");
  await click("Speichern");
  await waitFor("the new prices", async () => (await night(3)).dz.why.includes("festgelegt"));
});

step("the manual can be searched and copied with the hotel's data", async () => {
  await click("Anleitung");
  await role("searchbox", "In der Anleitung suchen").fill("undercut");
  await stage.page.locator("dialog mark").first().waitFor();
  await click("Mit Hoteldaten kopieren");
  await waitFor("the copy", async () => (await clipboard()).includes("Hotel Lindenhof"));
  await stage.inspect();
  await click("Schließen");
});

step("Angebot quotes a stay at the rule's prices", async () => {
  const stay = await Promise.all([5, 6, 7].map(night));
  const total = String(stay.reduce((sum, day) => sum + day.dz.target, 0) / 100);
  await show("Angebot");
  await type("Anreise", stay[0].date);
  await type("Abreise", (await night(8)).date);
  await type("Name des Gastes", "Frau Berger");
  await see(total, role("status", "Gesamtpreis"));
  await click("Text kopieren");
  await waitFor("the copy", async () => (await clipboard()).includes("Frau Berger"));
  assert.match(await clipboard(), new RegExp(`Gesamt.*${total}`));
});

step("Wettbewerb reads the whole town and ranks the own house in it", async () => {
  await atRest();
  await show("Wettbewerb");
  await role("radio", "Ganze Stadt").check();
  await click("Ganze Stadt lesen");
  await see("ist neu gelesen");
  await see("Teuerstes");
  await role("row", /Hotel Lindenhof.*Ihr Haus/).waitFor();
});

step("the sync is switched to run on its own, and a sync is stopped while it reads", async () => {
  await show("Übersicht");
  await role("switch", "Automatisch synchronisieren").click();
  await role("combobox", "Abstand der Synchronisierung").selectOption("15");
  await waitFor("the timer", async () => {
    const { sync } = await stage.program.get("/api/board");
    return sync.auto && sync.every_minutes === 15 && sync.next_at !== null;
  });
  await see(/^nächste um /);

  // Later nights are read in batches with a pause of half a minute or more in between.
  await stage.program.changeSettings((settings) => (settings.market.horizon_days = 2 * NIGHTS));
  await click("Preise synchronisieren");
  await click("Synchronisierung anhalten");
  await role("button", "Preise synchronisieren").waitFor();
  await atRest();
  const { last_market } = await stage.program.get("/api/activity");
  assert.equal(last_market.error, "Das Lesen wurde gestoppt.");
  assert.ok(last_market.nights_landed < 2 * NIGHTS);
  await stage.inspect();
});

step("every view and tool is sound in the light theme, which outlasts a reload", async () => {
  await click("Helles Design");
  await waitFor("the theme", async () => (await stage.program.get("/api/prefs")).theme === "light");
  await stage.page.reload();
  await role("button", "Dunkles Design").waitFor();
  for (const view of VIEWS) {
    await show(view);
    await loaded();
    await stage.inspect();
  }
  for (const tool of ["Aktivität", "Protokoll"]) {
    await click(tool);
    await loaded();
    await stage.inspect();
    await click("Schließen");
  }
});
