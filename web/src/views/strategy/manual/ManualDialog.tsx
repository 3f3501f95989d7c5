import type { HotelConfig } from "@/api/settings";
import { getManual, saveManual } from "@/api/strategy";
import { Button } from "@/components/Button";
import { CopyButton } from "@/components/CopyButton";
import { Dialog } from "@/components/Dialog";
import { Loaded } from "@/components/States";
import { toast } from "@/components/toast";
import { useMutation, useQuery } from "@tanstack/react-query";
import { Download } from "lucide-react";
import { chaptersOf } from "./chapters";
import { ManualBrowser } from "./ManualBrowser";

export function ManualDialog({ hotel, onClose }: { hotel: HotelConfig; onClose: () => void }) {
  const manual = useQuery({ queryKey: ["manual"], queryFn: () => getManual(), select: chaptersOf });
  const save = useMutation({
    mutationFn: saveManual,
    onSuccess: ({ name, folder }) =>
      toast.success("Anleitung gespeichert", { description: `${name} im Ordner „${folder}“` }),
    onError: (error) => toast.error("Nicht gespeichert", error),
  });

  return (
    <Dialog
      title="Anleitung"
      description="Zum Nachschlagen – oder kopieren Sie sie in einen KI-Assistenten und lassen Sie sich Ihre Regel schreiben."
      size="lg"
      onClose={onClose}
      footer={
        <>
          <Button icon={Download} busy={save.isPending} onClick={() => save.mutate()}>
            Als Datei speichern
          </Button>
          <CopyButton text={() => getManual()}>Anleitung kopieren</CopyButton>
          <CopyButton
            variant="primary"
            title={`Mit Markt, Nächten und Regel von ${hotel.name}`}
            text={() => getManual(hotel.id)}
          >
            Mit Hoteldaten kopieren
          </CopyButton>
        </>
      }
    >
      <Loaded query={manual}>{(chapters) => <ManualBrowser chapters={chapters} />}</Loaded>
    </Dialog>
  );
}
