import { Card } from "@/components/Card";
import { CopyButton } from "@/components/CopyButton";
import { Segmented } from "@/components/Segmented";
import { counted } from "@/lib/format";
import { sum } from "@/lib/lists";
import { changeEnquiry } from "../enquiry";
import { MessagePreview } from "../MessagePreview";
import { CHANNELS } from "../template/channel";
import { TemplateChoice } from "../TemplateChoice";
import type { Offer } from "../useOffer";
import { StayWarnings } from "./StayWarnings";

export function MessageCard({ offer }: { offer: Offer }) {
  const { enquiry, figures, template } = offer;
  const message = offer.write(template);
  return (
    <Card
      title="Nachricht"
      description={counted([...message.text].length, "Zeichen", "Zeichen")}
      className="@container"
      actions={
        <Segmented
          label="Kanal"
          value={enquiry.channel}
          options={CHANNELS}
          onChange={(channel) => changeEnquiry({ channel })}
        />
      }
    >
      <div className="flex flex-col gap-4">
        <TemplateChoice
          templates={offer.templates}
          value={template}
          onChange={(templateId) => changeEnquiry({ templateId })}
        />
        <div className="flex flex-wrap items-end justify-between gap-3">
          <Totals offer={offer} />
          <CopyButton variant="primary" disabled={figures.rooms === 0} text={() => message.text}>
            Text kopieren
          </CopyButton>
        </div>
        <StayWarnings figures={figures} />
        <MessagePreview message={message} lang={template.lang} />
      </div>
    </Card>
  );
}

function Totals({ offer: { figures, money } }: { offer: Offer }) {
  const extras = sum(figures.extras.map(({ cost }) => cost));
  const parts = [
    figures.discount > 0 && `− ${money(figures.discount)} Nachlass`,
    extras > 0 && `+ ${money(extras)} Zusätze`,
  ].filter(Boolean);
  return (
    <div>
      <p className="eyebrow">Gesamt</p>
      <output aria-label="Gesamtpreis" className="text-2xl font-semibold tabular-nums">
        {money(figures.total)}
      </output>
      {parts.length > 0 && (
        <p className="text-xs text-muted">
          {money(figures.roomPrice)} Zimmer {parts.join(" ")}
        </p>
      )}
    </div>
  );
}
