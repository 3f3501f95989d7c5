import { render } from "@testing-library/react";
import { expect, test } from "vitest";
import { chapterOfAnchor, chaptersOf } from "./chapters";
import { Markdown } from "./Markdown";

function rendered(markdown: string, search = "") {
  const blocks = chaptersOf(markdown).flatMap((chapter) => chapter.blocks);
  return render(<Markdown blocks={blocks} search={search} onJump={() => {}} />).container;
}

test("the manual cannot bring markup, pictures or links into the page", () => {
  const page = rendered(
    [
      "<script>alert(1)</script>",
      "a <img src=x onerror=alert(1)> [b](javascript:alert(1)) ![c](https://x.example/c.png)",
      "| Haus |\n|---|\n| <iframe src=x></iframe> |",
    ].join("\n\n"),
  );
  expect(page.querySelector("script, img, a, iframe")).toBeNull();
  expect(page.textContent).toContain("<script>alert(1)</script>");
});

test("code reads as written, and the search is marked in it", () => {
  const page = rendered("Wenn `lead < 3 & Lead > 0` gilt", "lead");
  expect(page.querySelector("code")?.textContent).toBe("lead < 3 & Lead > 0");
  expect(page.querySelectorAll("mark")).toHaveLength(2);
});

test("chapters begin at headings, not at a # inside a listing, and links find them", () => {
  const chapters = chaptersOf(
    "# Titel\r\n\r\n```\r\n## kein Kapitel\r\n```\r\n## 2. `night`\r\n### Über Nächte\r\n",
  );
  expect(chapters.map(({ title }) => title)).toEqual(["Titel", "2. night"]);
  expect(chapterOfAnchor(chapters, "über-nächte")).toBe(chapters[1]);
});
