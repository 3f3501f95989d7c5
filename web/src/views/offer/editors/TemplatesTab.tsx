import { Button } from "@/components/Button";
import { Callout } from "@/components/Callout";
import { Card } from "@/components/Card";
import { ConfirmDialog } from "@/components/ConfirmDialog";
import { useStore } from "@/lib/store";
import { CopyPlus, Pencil, Plus, Trash2 } from "lucide-react";
import { useState } from "react";
import { changeEnquiry } from "../enquiry";
import { MessagePreview } from "../MessagePreview";
import { TemplateChoice } from "../TemplateChoice";
import type { Offer } from "../useOffer";
import { localeFor } from "../words/languages";
import { templateDraft, useDeleteTemplate } from "./templateDraft";
import { TemplateEditor } from "./TemplateEditor";

export function TemplatesTab({ offer }: { offer: Offer }) {
  const draft = useStore(templateDraft);
  const shown = draft ?? offer.template;
  return (
    <div className="grid items-start gap-5 @4xl:grid-cols-[4fr_3fr]">
      {draft ? (
        <TemplateEditor draft={draft} variables={offer.variables} />
      ) : (
        <TemplateBrowser offer={offer} />
      )}
      <Card title="Vorschau" description="Mit den Angaben der aktuellen Anfrage.">
        <div className="flex flex-col gap-3">
          <MessagePreview message={offer.write(shown)} lang={localeFor(shown.lang)} />
        </div>
      </Card>
    </div>
  );
}

function TemplateBrowser({ offer: { template, templates } }: { offer: Offer }) {
  const { id, name, lang, body, builtIn } = template;
  const [confirming, setConfirming] = useState(false);
  const deletion = useDeleteTemplate();
  const copy = (
    <Button
      size="sm"
      icon={CopyPlus}
      onClick={() => templateDraft.set({ id: "", name: `${name} (Kopie)`, lang, body })}
    >
      Kopieren
    </Button>
  );
  return (
    <Card
      title="Vorlagen"
      description="Eigene Vorlagen gelten auf allen Ihren Computern."
      className="@container"
      actions={
        <Button
          size="sm"
          icon={Plus}
          onClick={() => templateDraft.set({ id: "", name: "", lang, body: "" })}
        >
          Neue Vorlage
        </Button>
      }
    >
      <div className="flex flex-col gap-4">
        <TemplateChoice
          templates={templates}
          value={template}
          onChange={(templateId) => changeEnquiry({ templateId })}
        />
        {builtIn ? (
          <Callout action={copy}>
            Zum Ändern kopieren – die mitgelieferten Vorlagen bleiben, wie sie sind.
          </Callout>
        ) : (
          <div className="flex flex-wrap gap-2">
            <Button
              size="sm"
              variant="primary"
              icon={Pencil}
              onClick={() => templateDraft.set({ id, name, lang, body })}
            >
              Bearbeiten
            </Button>
            {copy}
            <Button
              size="sm"
              variant="danger"
              icon={Trash2}
              busy={deletion.isPending}
              onClick={() => setConfirming(true)}
            >
              Löschen
            </Button>
          </div>
        )}
        <pre className="rounded-lg border px-3 py-2.5 font-mono text-[0.8125rem]/5 wrap-break-word whitespace-pre-wrap">
          {body}
        </pre>
      </div>
      {confirming && (
        <ConfirmDialog
          title="Vorlage löschen?"
          confirm="Löschen"
          onConfirm={() => deletion.mutate(id)}
          onClose={() => setConfirming(false)}
        >
          „{name}“ wird auf allen Ihren Computern gelöscht.
        </ConfirmDialog>
      )}
    </Card>
  );
}
