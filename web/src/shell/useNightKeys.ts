import { isTyping } from "@/lib/keys";
import { useEffect, useEffectEvent } from "react";
import { useNights } from "./selection";

const STEPS: Record<string, number> = { ArrowLeft: -1, ArrowRight: 1, Home: -Infinity };

/** The arrow keys walk the nights, by weeks with the shift key; Home goes to the first. */
export function useNightKeys(): void {
  const { step } = useNights();
  const onKey = useEffectEvent((event: KeyboardEvent) => {
    const count = STEPS[event.key];
    const taken = event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey;
    if (count === undefined || taken || isTyping(event)) return;
    event.preventDefault();
    step(event.shiftKey ? count * 7 : count);
  });
  useEffect(() => {
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
}
