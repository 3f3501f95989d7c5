import { Callout } from "@/components/Callout";
import type { Message } from "./template/fill";

/** A filled template exactly as it is copied, below what is wrong with the template. */
export function MessagePreview({ message, lang }: { message: Message; lang: string }) {
  return (
    <>
      {message.unbalanced && (
        <Callout tone="warn">
          Eine Bedingung der Vorlage ist nicht geschlossen – in den Vorlagen prüfen.
        </Callout>
      )}
      {message.unknown.length > 0 && (
        <Callout tone="warn" title="Unbekannt in der Vorlage">
          {message.unknown.join(", ")}
        </Callout>
      )}
      <article
        aria-label="Text der Nachricht"
        lang={lang}
        className="rounded-lg bg-sunken px-4 py-3.5 leading-relaxed wrap-break-word whitespace-pre-wrap"
      >
        {message.text}
      </article>
    </>
  );
}
