import { Callout } from "@/components/Callout";
import { spansOf, spanText, type Night } from "@/lib/dates";
import type { Figures } from "../figures";
import { roomLabel } from "../rooms";

const nightsText = (nights: Night[]) =>
  spansOf(nights)
    .map((span) => spanText(span))
    .join("; ");

/** What the user must know about the stay before the offer goes out. */
export function StayWarnings({ figures }: { figures: Figures }) {
  const incomplete = figures.lines.filter((line) => line.unpriced.length > 0);
  return (
    <>
      {incomplete.length > 0 && (
        <Callout tone="danger" title="Der Gesamtpreis ist zu niedrig">
          Diese Nächte haben keinen SOLL-Preis und fehlen in der Summe:
          <ul className="mt-1 list-disc pl-4">
            {incomplete.map((line, index) => (
              <li key={index}>
                {roomLabel(line.room)}: {nightsText(line.unpriced)}
              </li>
            ))}
          </ul>
        </Callout>
      )}
      {figures.scarce.length > 0 && (
        <Callout tone="warn" title="Laut Hotelprogramm ausgebucht">
          {nightsText(figures.scarce)}
        </Callout>
      )}
      {figures.rooms === 0 && <Callout tone="warn">Das Angebot enthält noch kein Zimmer.</Callout>}
    </>
  );
}
