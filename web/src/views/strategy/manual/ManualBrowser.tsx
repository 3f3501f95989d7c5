import { ScrollArea } from "@/components/ScrollArea";
import { EmptyState } from "@/components/States";
import { TextInput } from "@/components/TextInput";
import { cx } from "@/lib/cx";
import { SearchX } from "lucide-react";
import { useDeferredValue, useEffect, useRef, useState } from "react";
import { chapterOfAnchor, type Chapter } from "./chapters";
import "./manual.css";
import { Markdown } from "./Markdown";

/** The table of contents, narrowed by a search, beside one chapter at a time. */
export function ManualBrowser({ chapters }: { chapters: Chapter[] }) {
  const [typed, setTyped] = useState("");
  const [wanted, setWanted] = useState<{ chapter?: Chapter; anchor?: string }>({});
  const search = useDeferredValue(typed.trim().toLowerCase());
  const found = chapters.filter(({ haystack }) => haystack.includes(search));
  const chapter = found.find((each) => each === wanted.chapter) ?? found[0];

  const page = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const wantedPart =
      wanted.anchor && !search ? `[data-anchor="${CSS.escape(wanted.anchor)}"]` : "mark";
    const top = page.current?.querySelector(wantedPart);
    if (top) top.scrollIntoView({ block: search ? "center" : "start" });
    else page.current?.scrollTo({ top: 0 });
  }, [chapter, wanted, search]);

  const jump = (anchor: string) => {
    setTyped("");
    setWanted({ chapter: chapterOfAnchor(chapters, anchor) ?? chapter, anchor });
  };

  return (
    <div className="flex shrink-0 flex-col gap-5 md:h-[calc(100vh-16rem)] md:min-h-48 md:flex-row">
      <div className="flex shrink-0 flex-col gap-2 max-md:max-h-48 md:w-60">
        <TextInput
          type="search"
          aria-label="In der Anleitung suchen"
          placeholder="Suchen …"
          value={typed}
          onChange={setTyped}
        />
        <nav aria-label="Kapitel" className="overflow-y-auto">
          {found.map((each) => (
            <button
              key={chapters.indexOf(each)}
              type="button"
              aria-current={each === chapter}
              onClick={() => setWanted({ chapter: each })}
              className={cx(
                "block w-full rounded-md px-2.5 py-1.5 text-left text-[0.8125rem] -outline-offset-2",
                each === chapter
                  ? "bg-accent-soft font-medium text-accent"
                  : "text-muted hover:bg-sunken hover:text-ink",
              )}
            >
              {each.title}
            </button>
          ))}
        </nav>
      </div>
      <ScrollArea ref={page} label="Kapiteltext" className="min-w-0 grow md:pr-3">
        {chapter ? (
          <div className="manual">
            <Markdown blocks={chapter.blocks} search={search} onJump={jump} />
          </div>
        ) : (
          <EmptyState icon={SearchX} title="Dazu steht nichts in der Anleitung" />
        )}
      </ScrollArea>
    </div>
  );
}
