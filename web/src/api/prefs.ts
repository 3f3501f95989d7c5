import { getJson, postJson } from "./http";

export type Theme = "dark" | "light";

export const getPrefs = () => getJson<{ theme?: string }>("/api/prefs");
export const saveTheme = (theme: Theme) => postJson("/api/prefs", { theme });
