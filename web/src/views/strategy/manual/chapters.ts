import { Lexer, type MarkedToken } from "marked";

export interface Chapter {
  title: string;
  blocks: MarkedToken[];
  /** The chapter's source in lower case, for the search. */
  haystack: string;
}

const plain = (heading: string) => heading.replace(/[`*]/g, "");

/** The name by which Markdown links point at a heading. */
export function anchorOf(heading: string): string {
  return heading
    .toLowerCase()
    .replace(/[^\p{L}\d _-]/gu, "")
    .replaceAll(" ", "-");
}

/** Cuts the manual at its headings of the first two levels. */
export function chaptersOf(markdown: string): Chapter[] {
  const chapters: Chapter[] = [];
  for (const block of Lexer.lex(markdown) as MarkedToken[]) {
    const opens = block.type === "heading" && block.depth <= 2;
    let chapter = chapters.at(-1);
    if (opens || !chapter) {
      chapter = { title: opens ? plain(block.text) : "Einleitung", blocks: [], haystack: "" };
      chapters.push(chapter);
    }
    chapter.blocks.push(block);
    chapter.haystack += block.raw.toLowerCase();
  }
  return chapters;
}

export function chapterOfAnchor(chapters: Chapter[], anchor: string): Chapter | undefined {
  return chapters.find(({ blocks }) =>
    blocks.some((block) => block.type === "heading" && anchorOf(block.text) === anchor),
  );
}
