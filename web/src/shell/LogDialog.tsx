import { getLogTail } from "@/api/status";
import { Button } from "@/components/Button";
import { CopyButton } from "@/components/CopyButton";
import { Dialog } from "@/components/Dialog";
import { ScrollArea } from "@/components/ScrollArea";
import { Select } from "@/components/Select";
import { EmptyState, Loaded } from "@/components/States";
import { cx } from "@/lib/cx";
import { keepPreviousData, useQuery } from "@tanstack/react-query";
import { RefreshCw, ScrollText } from "lucide-react";
import { useEffect, useRef, useState } from "react";

const LENGTHS = [80, 500, 2000].map((value) => ({ value, label: `Letzte ${value} Zeilen` }));

export function LogDialog({ onClose }: { onClose: () => void }) {
  const [length, setLength] = useState(80);
  const log = useQuery({
    queryKey: ["log", length],
    queryFn: () => getLogTail(length),
    placeholderData: keepPreviousData,
    gcTime: 0,
  });
  return (
    <Dialog
      title="Protokoll"
      description="Was Belvora zuletzt getan hat; hilfreich, wenn Sie sich an den Support wenden."
      size="lg"
      onClose={onClose}
      footer={
        <>
          <Select
            aria-label="Länge"
            className="mr-auto"
            value={length}
            options={LENGTHS}
            onChange={setLength}
          />
          <CopyButton text={() => log.data?.join("\n") ?? ""} disabled={!log.data?.length}>
            Kopieren
          </CopyButton>
          <Button icon={RefreshCw} busy={log.isFetching} onClick={() => void log.refetch()}>
            Aktualisieren
          </Button>
        </>
      }
    >
      <Loaded query={log}>{(lines) => <Lines lines={lines} />}</Loaded>
    </Dialog>
  );
}

function Lines({ lines }: { lines: string[] }) {
  const box = useRef<HTMLDivElement>(null);
  useEffect(() => {
    box.current?.scrollTo({ top: box.current.scrollHeight });
  }, [lines]);

  if (lines.length === 0)
    return <EmptyState icon={ScrollText} title="Das Protokoll ist noch leer" />;
  return (
    <ScrollArea
      ref={box}
      label="Protokollzeilen"
      className="rounded-lg border bg-page p-3 font-mono text-xs/5"
    >
      {lines.map((line, index) => (
        <p
          key={index}
          className={cx(
            "pl-4 -indent-4 wrap-break-word whitespace-pre-wrap",
            /\bERROR\b/.test(line) ? "text-danger" : /\bWARN/.test(line) && "text-warn",
          )}
        >
          {line}
        </p>
      ))}
    </ScrollArea>
  );
}
