import { closeBrackets } from "@codemirror/autocomplete";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import { SQLite } from "@codemirror/lang-sql";
import { bracketMatching, HighlightStyle, syntaxHighlighting } from "@codemirror/language";
import {
  EditorView,
  highlightActiveLine,
  keymap,
  lineNumbers,
  placeholder,
} from "@codemirror/view";
import { tags } from "@lezer/highlight";

// The colours are the page's own variables, so one theme serves light and dark.
const theme = EditorView.theme({
  "&": { maxHeight: "60vh", fontSize: "13px" },
  "&.cm-focused": { outline: "none" },
  ".cm-scroller": { fontFamily: "inherit", lineHeight: "1.65" },
  ".cm-content": { padding: "10px 0", caretColor: "var(--ink)" },
  ".cm-content, .cm-gutter": { minHeight: "16.5rem" },
  ".cm-gutters": { background: "transparent", border: "none", color: "var(--muted)" },
  ".cm-lineNumbers .cm-gutterElement": { minWidth: "40px", paddingRight: "10px" },
  ".cm-activeLine": { background: "transparent" },
  "&.cm-focused .cm-activeLine": { background: "color-mix(in srgb, var(--ink) 5%, transparent)" },
  "&.cm-focused .cm-matchingBracket": { background: "var(--line-strong)" },
  ".cm-placeholder": { color: "var(--muted)" },
  ".cm-lintRange-error": { backgroundColor: "var(--danger-soft)" },
  ".cm-tooltip": {
    background: "var(--raised)",
    border: "1px solid var(--line-strong)",
    maxWidth: "26rem",
  },
});

const colours = HighlightStyle.define([
  { tag: [tags.keyword, tags.null], color: "var(--info)" },
  { tag: tags.string, color: "var(--accent)" },
  { tag: tags.number, color: "var(--warn)" },
  { tag: tags.comment, color: "var(--muted)" },
]);

/** The tab key is left to the page, so that the keyboard can leave the editor. */
export const EDITOR_SETUP = [
  SQLite.extension,
  theme,
  syntaxHighlighting(colours),
  lineNumbers(),
  highlightActiveLine(),
  history(),
  bracketMatching(),
  closeBrackets(),
  keymap.of([...defaultKeymap, ...historyKeymap]),
  placeholder("SELECT date, room, … AS price FROM night"),
  EditorView.lineWrapping,
  EditorView.contentAttributes.of({ "aria-label": "Regel (SQL)", tabindex: "0" }),
];
