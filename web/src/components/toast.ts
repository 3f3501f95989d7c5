import { errorText } from "@/api/http";
import { createStore } from "@/lib/store";

interface ToastOptions {
  description?: string;
  action?: { label: string; run: () => void };
  durationMs?: number;
}

export interface Toast extends ToastOptions {
  id: number;
  kind: "success" | "info" | "error";
  title: string;
}

const MAX_SHOWN = 4;
const DURATION_MS = 6_000;
/** For a notice that takes longer to read or to act on. */
const LONG_DURATION_MS = 12_000;

export const toasts = createStore<Toast[]>([]);
let lastId = 0;

export function dismissToast(id: number): void {
  toasts.set(toasts.get().filter((shown) => shown.id !== id));
}

function show(kind: Toast["kind"], title: string, options: ToastOptions = {}): number {
  const id = ++lastId;
  const usual = kind === "error" || options.action ? LONG_DURATION_MS : DURATION_MS;
  toasts.set([...toasts.get(), { id, kind, title, ...options }].slice(-MAX_SHOWN));
  setTimeout(() => dismissToast(id), options.durationMs ?? usual);
  return id;
}

/** Shows a notice at the bottom right and returns its id. */
export const toast = {
  success: (title: string, options?: ToastOptions) => show("success", title, options),
  info: (title: string, options?: ToastOptions) => show("info", title, options),
  /** `cause` is a caught error or a text. */
  error: (title: string, cause?: unknown) =>
    show("error", title, { description: cause == null ? undefined : errorText(cause) }),
};
