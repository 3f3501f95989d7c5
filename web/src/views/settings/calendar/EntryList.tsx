import { Badge } from "@/components/Badge";
import { IconButton } from "@/components/Button";
import { calendarKind } from "@/domain/calendarKinds";
import { numericDate, spanText } from "@/lib/dates";
import { Trash2 } from "lucide-react";
import { demandText, type CalendarEntry } from "./entries";

interface EntryListProps {
  label: string;
  entries: CalendarEntry[];
  onRemove?: (entry: CalendarEntry) => void;
}

export function EntryList({ label, entries, onRemove }: EntryListProps) {
  return (
    <ul aria-label={label}>
      {entries.map((entry) => {
        const kind = calendarKind(entry.kind);
        const dates = spanText(entry, numericDate);
        return (
          <li
            key={`${entry.from} ${entry.label}`}
            className="flex min-h-11 flex-wrap items-center gap-x-3 border-t px-5 py-1.5"
          >
            <span className="basis-full text-muted tabular-nums @xl:basis-48">{dates}</span>
            <span className="min-w-0 flex-1 basis-24 font-medium wrap-break-word">
              {entry.label}
            </span>
            {!onRemove && <Badge tone={kind.tone}>{kind.label}</Badge>}
            <span title="Nachfrage" className="w-14 text-right tabular-nums">
              {demandText(entry.impact)}
            </span>
            {onRemove && (
              <IconButton
                icon={Trash2}
                size="sm"
                label={`${entry.label}, ${dates} entfernen`}
                onClick={() => onRemove(entry)}
              />
            )}
          </li>
        );
      })}
    </ul>
  );
}
