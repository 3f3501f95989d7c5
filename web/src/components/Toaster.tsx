import { cx } from "@/lib/cx";
import { createStore, useStore } from "@/lib/store";
import { CircleAlert, CircleCheck, Info, X } from "lucide-react";
import { useEffect, useId } from "react";
import { Button, IconButton } from "./Button";
import { dismissToast, toasts, type Toast } from "./toast";

const LOOKS = {
  success: { Icon: CircleCheck, colour: "text-accent" },
  info: { Icon: Info, colour: "text-info" },
  error: { Icon: CircleAlert, colour: "text-danger" },
};

// A modal dialog covers the page and makes it inert, so each brings a toaster; the newest one shows.
const mounted = createStore<string[]>([]);

export function Toaster() {
  const id = useId();
  useEffect(() => {
    mounted.set([...mounted.get(), id]);
    return () => mounted.set(mounted.get().filter((other) => other !== id));
  }, [id]);
  const newest = useStore(mounted).at(-1) === id;
  const shown = useStore(toasts);

  return (
    <section
      aria-label="Meldungen"
      aria-live="polite"
      className="fixed right-4 bottom-4 z-50 flex w-96 max-w-[calc(100vw-2rem)] flex-col gap-2"
    >
      {newest && shown.map((toast) => <Notice key={toast.id} toast={toast} />)}
    </section>
  );
}

function Notice({ toast: { id, kind, title, description, action } }: { toast: Toast }) {
  const { Icon, colour } = LOOKS[kind];
  return (
    <div
      role={kind === "error" ? "alert" : "status"}
      className="flex items-start gap-3 rounded-xl border bg-raised py-2.5 pr-2 pl-3.5 shadow-float"
    >
      <Icon size={18} className={cx("mt-1.5 shrink-0", colour)} />
      <div className="min-w-0 flex-1 py-1.25 wrap-break-word">
        <p className="font-medium">{title}</p>
        {description && <p className="mt-0.5 text-[0.8125rem] text-muted">{description}</p>}
        {action && (
          <Button
            size="sm"
            className="mt-2"
            onClick={() => {
              dismissToast(id);
              action.run();
            }}
          >
            {action.label}
          </Button>
        )}
      </div>
      <IconButton icon={X} label="Meldung schließen" size="sm" onClick={() => dismissToast(id)} />
    </div>
  );
}
