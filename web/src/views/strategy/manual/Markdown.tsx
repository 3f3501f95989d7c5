import { CopyButton } from "@/components/CopyButton";
import { ScrollArea } from "@/components/ScrollArea";
import type { MarkedToken, Token, Tokens } from "marked";
import { createContext, useContext, type ReactNode } from "react";
import { anchorOf } from "./chapters";

const Reader = createContext({ search: "", onJump: (_anchor: string) => {} });

interface MarkdownProps {
  blocks: Token[];
  /** Marked wherever it occurs; in lower case. */
  search: string;
  onJump: (anchor: string) => void;
}

/**
 * Renders Markdown as elements, never as HTML: the page holds the API token. HTML in the source
 * shows as text, and only links within the document lead anywhere.
 */
export function Markdown({ blocks, search, onJump }: MarkdownProps) {
  return <Reader value={{ search, onJump }}>{render(blocks)}</Reader>;
}

const render = (tokens: Token[]) =>
  tokens.map((token, index) => <Node key={index} token={token as MarkedToken} />);

function Node({ token }: { token: MarkedToken }): ReactNode {
  switch (token.type) {
    case "heading": {
      const Heading = token.depth <= 2 ? "h3" : token.depth === 3 ? "h4" : "h5";
      return <Heading data-anchor={anchorOf(token.text)}>{render(token.tokens)}</Heading>;
    }
    case "paragraph":
      return <p>{render(token.tokens)}</p>;
    case "blockquote":
      return <blockquote>{render(token.tokens)}</blockquote>;
    case "list":
      return token.ordered ? (
        <ol start={Number(token.start)}>{render(token.items)}</ol>
      ) : (
        <ul>{render(token.items)}</ul>
      );
    case "list_item":
      return <li>{render(token.tokens)}</li>;
    case "table":
      return <Table table={token} />;
    case "code":
      return <Listing text={token.text} />;
    case "codespan":
      return (
        <code>
          <Text text={token.text} />
        </code>
      );
    case "strong":
    case "em":
    case "del":
      return <token.type>{render(token.tokens)}</token.type>;
    case "link":
      return <Link link={token} />;
    case "hr":
    case "br":
      return <token.type />;
    case "text":
      return token.tokens ? render(token.tokens) : <Text text={token.text} />;
    case "escape":
    case "html":
    case "image":
      return <Text text={token.text} />;
    default:
      return null;
  }
}

function Text({ text }: { text: string }): ReactNode {
  const { search } = useContext(Reader);
  const at = search ? text.toLowerCase().indexOf(search) : -1;
  if (at < 0) return text;
  return (
    <>
      {text.slice(0, at)}
      <mark>{text.slice(at, at + search.length)}</mark>
      <Text text={text.slice(at + search.length)} />
    </>
  );
}

function Link({ link }: { link: Tokens.Link }) {
  const { onJump } = useContext(Reader);
  if (!link.href.startsWith("#")) return render(link.tokens);
  return (
    <button
      type="button"
      className="text-left text-accent underline"
      onClick={() => onJump(link.href.slice(1))}
    >
      {render(link.tokens)}
    </button>
  );
}

function Listing({ text }: { text: string }) {
  return (
    <div className="relative">
      <pre>
        <Text text={text} />
      </pre>
      <CopyButton
        size="sm"
        variant="ghost"
        aria-label="Beispiel kopieren"
        title="Beispiel kopieren"
        className="absolute top-1.5 right-1.5"
        text={() => text}
      />
    </div>
  );
}

function Table({ table }: { table: Tokens.Table }) {
  return (
    <ScrollArea label="Tabelle" className="rounded-lg border">
      <table className="data-table">
        <thead>
          <tr>
            {table.header.map((cell, column) => (
              <th key={column}>{render(cell.tokens)}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {table.rows.map((cells, row) => (
            <tr key={row}>
              {cells.map((cell, column) => (
                <td key={column}>{render(cell.tokens)}</td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </ScrollArea>
  );
}
