import type { Board } from "@/api/board";
import { IconButton } from "@/components/Button";
import { SIGNAL } from "@/components/tone";
import { cx } from "@/lib/cx";
import {
  Activity,
  PanelLeftClose,
  PanelLeftOpen,
  ScrollText,
  Send,
  type LucideIcon,
} from "lucide-react";
import { useEffect, useState } from "react";
import { BoardSummary } from "./BoardSummary";
import { LogDialog } from "./LogDialog";
import { navigate, type ViewId } from "./navigation";
import { ActivityDialog } from "./sync/ActivityDialog";
import { AutoSync } from "./sync/AutoSync";
import { SyncButton } from "./sync/SyncButton";
import { TransferDialog } from "./transfer/TransferDialog";
import { VIEWS } from "./views";

const TOOLS = [
  { label: "Übertragung", icon: Send, Dialog: TransferDialog },
  { label: "Aktivität", icon: Activity, Dialog: ActivityDialog },
  { label: "Protokoll", icon: ScrollText, Dialog: LogDialog },
];

/** Below this width (Tailwind's `lg`) the open column lies over the view rather than beside it. */
const roomy = () => matchMedia("(min-width: 64rem)");

export function Sidebar({ board, current }: { board: Board | null; current: ViewId }) {
  const [open, setOpen] = useState(() => roomy().matches);
  const [tool, setTool] = useState<(typeof TOOLS)[number]>();
  useEffect(() => {
    const media = roomy();
    media.onchange = () => setOpen(media.matches);
    return () => void (media.onchange = null);
  }, []);

  const show = (view: ViewId) => {
    navigate(view);
    if (!roomy().matches) setOpen(false);
  };

  return (
    <aside
      aria-label="Seitenleiste"
      className={cx("relative z-30 w-14 shrink-0", open && "lg:w-68")}
    >
      <div
        className={cx(
          "absolute inset-y-0 flex flex-col overflow-x-hidden overflow-y-auto border-r bg-surface",
          open ? "w-68 max-lg:shadow-float" : "w-14",
        )}
      >
        <div
          className={cx(
            "flex shrink-0 items-center gap-2.5",
            open ? "h-16 pr-3 pl-5" : "flex-col pt-4.5 pb-1",
          )}
        >
          <svg aria-hidden className={cx("size-7", SIGNAL[board?.severity ?? "amber"])}>
            <use href="icons.svg#mark" />
          </svg>
          {open && <span className="grow text-base font-semibold tracking-tight">Belvora</span>}
          <IconButton
            icon={open ? PanelLeftClose : PanelLeftOpen}
            label={open ? "Seitenleiste einklappen" : "Seitenleiste ausklappen"}
            aria-expanded={open}
            onClick={() => setOpen(!open)}
          />
        </div>

        <nav aria-label="Ansichten" className="flex flex-col gap-0.5 px-2">
          {VIEWS.map(({ id, label, icon }) => (
            <Item
              key={id}
              label={label}
              icon={icon}
              open={open}
              current={id === current}
              onClick={() => show(id)}
            />
          ))}
        </nav>
        <div className="mx-2 my-2 flex flex-col gap-0.5 border-t pt-2">
          {TOOLS.map((each) => (
            <Item
              key={each.label}
              label={each.label}
              icon={each.icon}
              open={open}
              onClick={() => setTool(each)}
            />
          ))}
        </div>

        <div className="grow" />
        {open && board && <BoardSummary board={board} />}
        {board && (
          <div
            className={cx(
              "sticky bottom-0 flex flex-col gap-3 border-t bg-surface short:static",
              open ? "p-4" : "p-2",
            )}
          >
            {open && <AutoSync plan={board.sync} />}
            <SyncButton compact={!open} />
          </div>
        )}
      </div>
      {tool && <tool.Dialog onClose={() => setTool(undefined)} />}
    </aside>
  );
}

interface ItemProps {
  label: string;
  icon: LucideIcon;
  open: boolean;
  current?: boolean;
  onClick: () => void;
}

function Item({ label, icon: Icon, open, current, onClick }: ItemProps) {
  return (
    <button
      type="button"
      aria-label={label}
      aria-current={current ? "page" : undefined}
      title={open ? undefined : label}
      onClick={onClick}
      className={cx(
        "flex h-9 shrink-0 items-center gap-3 rounded-lg font-medium -outline-offset-2 transition-colors",
        open ? "px-3" : "justify-center",
        current ? "bg-accent-soft text-accent" : "text-muted hover:bg-sunken hover:text-ink",
      )}
    >
      <Icon size={17} />
      {open && label}
    </button>
  );
}
