import { useSettingsSync } from "@/api/live";
import { configQuery, type Config } from "@/api/settings";
import { Loaded } from "@/components/States";
import { Tabs } from "@/components/Tabs";
import { useStore } from "@/lib/store";
import { navigate, place } from "@/shell/navigation";
import { useIsMutating, useQuery } from "@tanstack/react-query";
import { useState } from "react";
import { draftStore, editorOf } from "./draft";
import { NextStep } from "./NextStep";
import { SaveBar, SAVING } from "./SaveBar";
import { SECTIONS } from "./sections";
import { SharedNotices } from "./SharedNotices";

export function SettingsView() {
  // This computer's own settings also change in the tray, which no long poll reports.
  const config = useQuery({
    ...configQuery,
    refetchOnMount: "always",
    refetchOnWindowFocus: "always",
  });
  return <Loaded query={config}>{(saved) => <SettingsForm saved={saved} />}</Loaded>;
}

/** The section that was last asked for: coming back to the view names none. */
function useShownSection() {
  const asked = useStore(place).section;
  const [last, setLast] = useState(asked ?? "market");
  if (asked && asked !== last) setLast(asked);
  return last;
}

function SettingsForm({ saved }: { saved: Config }) {
  const editor = editorOf(saved, useStore(draftStore));
  const shown = useShownSection();
  const sync = useSettingsSync() ?? saved.shared;
  const saving = useIsMutating(SAVING) > 0;
  const tabs = SECTIONS.map(({ value, label, isFaulty }) => ({
    value,
    label,
    faulty: isFaulty?.(editor.config),
  }));

  return (
    <div className="@container mx-auto flex w-full max-w-4xl flex-col gap-5">
      <SharedNotices sync={sync} />
      <NextStep />
      {/* What was typed during a save would be replaced by its answer. */}
      <div inert={saving} className="**:scroll-mb-24">
        <Tabs
          label="Bereiche der Einstellungen"
          value={shown}
          tabs={tabs}
          onChange={(section) => navigate("settings", section)}
        >
          {SECTIONS.map(
            ({ value, Panel }) => value === shown && <Panel key={value} editor={editor} />,
          )}
        </Tabs>
      </div>
      {sync.editable && shown !== "computer" && (
        <p className="text-xs text-muted">{sync.message}</p>
      )}
      <SaveBar editor={editor} />
    </div>
  );
}
