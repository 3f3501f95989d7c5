import { boardState } from "@/api/live";
import { ErrorBoundary } from "@/components/ErrorBoundary";
import { EmptyState, LoadingState } from "@/components/States";
import { Toaster } from "@/components/Toaster";
import { useStore } from "@/lib/store";
import { Unplug } from "lucide-react";
import { Activity, useState } from "react";
import { Header } from "./Header";
import { place, type ViewId } from "./navigation";
import { Sidebar } from "./Sidebar";
import { useNightKeys } from "./useNightKeys";
import { VIEWS } from "./views";

export function App() {
  const { board, error } = useStore(boardState);
  const { view } = useStore(place);
  return (
    <div className="flex h-full overflow-hidden">
      <Sidebar board={board} current={view} />
      <div className="flex min-w-0 flex-1 flex-col">
        <Header board={board} current={view} />
        <main className="relative min-h-0 flex-1">
          {board ? <Views current={view} /> : error ? <NoConnection /> : <LoadingState />}
        </main>
      </div>
      <Toaster />
    </div>
  );
}

function NoConnection() {
  return (
    <div role="alert" className="h-full overflow-y-auto">
      <EmptyState
        icon={Unplug}
        tone="danger"
        title="Keine Verbindung zum Dienst. Belvora läuft nicht oder wurde beendet."
      />
    </div>
  );
}

/** A view that was left stays mounted but at rest, so its unsaved edits are there on return. */
function Views({ current }: { current: ViewId }) {
  useNightKeys();
  const [visited, setVisited] = useState([current]);
  if (!visited.includes(current)) setVisited([...visited, current]);

  return VIEWS.filter(({ id }) => visited.includes(id)).map(({ id, Content }) => (
    <Activity key={id} mode={id === current ? "visible" : "hidden"}>
      <div className="absolute inset-0 overflow-y-auto">
        <div className="@container mx-auto max-w-[110rem] p-3 md:p-6">
          <ErrorBoundary>
            <Content />
          </ErrorBoundary>
        </div>
      </div>
    </Activity>
  ));
}
