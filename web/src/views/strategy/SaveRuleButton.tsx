import { useSettingsSync } from "@/api/live";
import type { HotelConfig } from "@/api/settings";
import { previewRule } from "@/api/strategy";
import { Button } from "@/components/Button";
import { ConfirmDialog } from "@/components/ConfirmDialog";
import { toast } from "@/components/toast";
import { useMutation } from "@tanstack/react-query";
import { useState } from "react";
import { saveRule } from "./saveRule";

interface SaveRuleButtonProps {
  hotel: HotelConfig;
  draft: string | undefined;
  /** Without a market a rule cannot be tried, and is saved as it is. */
  hasMarket: boolean;
  onSaved: (sql: string) => void;
}

/** Whether the rule is known to price nothing. A trial that fails lets it pass. */
async function pricesNothing(house: string, sql: string): Promise<boolean> {
  const trial = await previewRule(house, sql).catch(() => null);
  return trial?.outcome.priced === 0;
}

/** A transfer closes the nights that have no price, so a rule that prices none is asked about first. */
export function SaveRuleButton({ hotel, draft, hasMarket, onSaved }: SaveRuleButtonProps) {
  const settings = useSettingsSync();
  const [doubtful, setDoubtful] = useState<string>();
  const save = useMutation({
    mutationFn: (sql: string) => saveRule(hotel.id, sql),
    onSuccess: (_, sql) => {
      onSaved(sql);
      toast.success("Strategie gespeichert");
    },
    onError: (error) => toast.error("Nicht gespeichert", error),
  });
  const check = useMutation({
    mutationFn: (sql: string) => pricesNothing(hotel.id, sql),
    onSuccess: (nothing, sql) => (nothing ? setDoubtful(sql) : save.mutate(sql)),
  });
  const locked = settings?.editable === false;

  return (
    <>
      <Button
        variant="primary"
        disabled={draft === undefined || locked}
        title={locked ? settings.message : undefined}
        busy={check.isPending || save.isPending}
        onClick={() => draft !== undefined && (hasMarket ? check : save).mutate(draft)}
      >
        Speichern
      </Button>
      {doubtful !== undefined && (
        <ConfirmDialog
          title="Diese Regel macht keinen Preis"
          confirm="Trotzdem speichern"
          onConfirm={() => save.mutate(doubtful)}
          onClose={() => setDoubtful(undefined)}
        >
          Mit ihr hat {hotel.name} für keine Nacht einen SOLL. Nächte ohne Preis kann die
          Übertragung im Hotelprogramm sperren.
        </ConfirmDialog>
      )}
    </>
  );
}
