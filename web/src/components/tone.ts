export type Tone = "neutral" | "accent" | "info" | "warn" | "danger" | "hand";

/** A tone's text colour on its own soft tint. */
export const TINT: Record<Tone, string> = {
  neutral: "bg-sunken text-muted",
  accent: "bg-accent-soft text-accent",
  info: "bg-info-soft text-info",
  warn: "bg-warn-soft text-warn",
  danger: "bg-danger-soft text-danger",
  hand: "bg-hand-soft text-hand",
};

/** The traffic light, as a text colour for shapes that are filled with `currentColor`. */
export const SIGNAL = {
  green: "text-signal-green",
  amber: "text-signal-amber",
  red: "text-signal-red",
};
