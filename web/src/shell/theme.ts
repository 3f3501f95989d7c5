import { getPrefs, saveTheme, type Theme } from "@/api/prefs";
import { createStore } from "@/lib/store";

export const theme = createStore<Theme>("dark");

function apply(next: Theme): void {
  document.documentElement.classList.toggle("dark", next === "dark");
  theme.set(next);
}

// The theme is a convenience: when it cannot be read or kept, the page simply stays as it is.
const ignore = () => {};

export function restoreTheme(): void {
  getPrefs().then((prefs) => prefs.theme === "light" && apply("light"), ignore);
}

export function toggleTheme(): void {
  apply(theme.get() === "dark" ? "light" : "dark");
  saveTheme(theme.get()).catch(ignore);
}
