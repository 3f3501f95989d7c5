import type { SyncPlan } from "@/api/board";
import { loadBoard, useSettingsSync } from "@/api/live";
import { setAutoSync } from "@/api/sync";
import { Select } from "@/components/Select";
import { Switch } from "@/components/Switch";
import { toast } from "@/components/toast";
import { cx } from "@/lib/cx";
import { useMutation } from "@tanstack/react-query";
import { intervalOptions, nextRunText } from "./intervals";

export function AutoSync({ plan }: { plan: SyncPlan }) {
  const locked = useSettingsSync()?.editable === false;
  const change = useMutation({
    mutationFn: setAutoSync,
    scope: { id: "auto-sync" },
    onSuccess: loadBoard,
    onError: (error) => toast.error("Nicht umgestellt", error),
  });
  // The wish shows at once and gives way to the board when the request has ended, either way.
  const wish = change.isPending ? change.variables : {};
  const on = wish.on ?? plan.auto;
  const minutes = wish.every_minutes ?? plan.every_minutes;

  return (
    <div className="flex flex-col gap-2">
      <Switch
        label="Automatisch synchronisieren"
        checked={on}
        disabled={locked}
        onChange={(on) => change.mutate({ on })}
      />
      {on && (
        <div className="flex items-center gap-2.5">
          <Select
            aria-label="Abstand der Synchronisierung"
            className="w-37 shrink-0"
            value={minutes}
            options={intervalOptions(minutes)}
            disabled={locked}
            onChange={(every_minutes) => change.mutate({ every_minutes })}
          />
          <p className={cx("text-2xs", plan.last_ok === false ? "text-danger" : "text-muted")}>
            {nextRunText(plan)}
          </p>
        </div>
      )}
    </div>
  );
}
