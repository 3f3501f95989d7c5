import type { Board } from "@/api/board";
import { IconButton } from "@/components/Button";
import { Select } from "@/components/Select";
import { age } from "@/lib/format";
import { useStore } from "@/lib/store";
import { useNow } from "@/lib/timing";
import { Clock, LoaderCircle, Moon, Sun } from "lucide-react";
import type { ViewId } from "./navigation";
import { chooseHouse, nightsOf, useChosenHouse } from "./selection";
import { theme, toggleTheme } from "./theme";
import { UpdateBadge } from "./update/UpdateBadge";
import { VIEWS } from "./views";

export function Header({ board, current }: { board: Board | null; current: ViewId }) {
  const view = VIEWS.find(({ id }) => id === current);
  const dark = useStore(theme) === "dark";
  return (
    <header className="flex flex-wrap items-center gap-x-3 gap-y-1 border-b bg-surface px-3 py-1.5 md:h-16 md:flex-nowrap md:px-6">
      <div className="min-w-0 grow">
        <h1 className="truncate text-base font-semibold tracking-tight">{view?.label}</h1>
        <p className="truncate text-xs text-muted max-sm:hidden">{view?.hint}</p>
      </div>
      {board && view?.perHouse && board.properties.length > 1 && <HouseChooser board={board} />}
      {board && <DataAge board={board} />}
      <UpdateBadge />
      <IconButton
        icon={dark ? Sun : Moon}
        label={dark ? "Helles Design" : "Dunkles Design"}
        onClick={toggleTheme}
      />
    </header>
  );
}

function HouseChooser({ board }: { board: Board }) {
  const houses = board.properties.map(({ key, name }) => ({ value: key, label: name }));
  return (
    <Select
      aria-label="Hotel"
      className="w-full max-sm:order-last sm:w-52"
      value={useChosenHouse()?.key ?? null}
      options={[{ value: null, label: "Alle Hotels" }, ...houses]}
      onChange={chooseHouse}
    />
  );
}

function DataAge({ board }: { board: Board }) {
  const now = useNow();
  return (
    <p
      title="Stand der Marktdaten"
      className="flex items-center gap-1.5 text-xs whitespace-nowrap text-muted"
    >
      {board.collecting ? <LoaderCircle size={14} className="animate-spin" /> : <Clock size={14} />}
      {board.collecting
        ? `${nightsOf(board.properties).length} Tage ausgewertet`
        : age(board.last_updated, now)}
    </p>
  );
}
