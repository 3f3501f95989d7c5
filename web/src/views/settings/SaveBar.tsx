import { saveConfig, type Config } from "@/api/settings";
import { Button } from "@/components/Button";
import { toast } from "@/components/toast";
import { navigate } from "@/shell/navigation";
import { useMutation } from "@tanstack/react-query";
import { draftStore, needsLinkCheck, withCurrentRules, type Editor } from "./draft";
import { hotelHasProblem } from "./hotels/fields";
import { shownHotel } from "./hotels/HotelsSection";
import { useLinkCheck } from "./pms/useLinkCheck";
import { SECTIONS } from "./sections";

export const SAVING = { mutationKey: ["save-settings"] };

/** Stays in sight while there are unsaved edits. */
export function SaveBar({ editor: { base, config, saved, dirty } }: { editor: Editor }) {
  const linkCheck = useLinkCheck();
  const saving = useMutation({
    ...SAVING,
    mutationFn: (draft: { base: Config; config: Config }) => saveConfig(draft.config),
    onSuccess(_, draft) {
      draftStore.set(null);
      toast.success("Einstellungen gespeichert");
      if (needsLinkCheck(draft.base, draft.config)) linkCheck.start();
    },
    onError: (error) => toast.error("Einstellungen nicht gespeichert", error),
  });
  if (!dirty) return null;

  const faulty = SECTIONS.find((section) => section.isFaulty?.(config));

  function save() {
    if (!faulty) return saving.mutate({ base, config: withCurrentRules(config, saved) });
    if (faulty.value === "hotels") shownHotel.set(config.hotels.findIndex(hotelHasProblem));
    navigate("settings", faulty.value);
  }

  return (
    <section
      aria-label="Ungespeicherte Änderungen"
      className="sticky bottom-3 z-10 flex flex-wrap items-center gap-2 rounded-xl border border-line-strong bg-raised px-3 py-2.5 shadow-float"
    >
      <Button variant="primary" busy={saving.isPending} onClick={save}>
        Speichern
      </Button>
      <Button variant="ghost" onClick={() => draftStore.set(null)}>
        Verwerfen
      </Button>
      <p role="status" className="ml-1 text-[0.8125rem]">
        {faulty ? (
          <span className="text-danger">
            Bitte zuerst die markierten Angaben unter „{faulty.label}“ berichtigen.
          </span>
        ) : (
          <span className="text-muted @max-md:sr-only">Noch nicht gespeichert</span>
        )}
      </p>
    </section>
  );
}
