import { sleep } from "@/lib/timing";
import type { SettingsSync, WaitAnswer } from "./status";

const FIRST_PAUSE_MS = 1_000;
const LONGEST_PAUSE_MS = 30_000;

export interface ChangeWatcher {
  wait(rev: number, live: number): Promise<WaitAnswer>;
  /** Fetches the board and tells whether that worked. */
  loadBoard(): Promise<boolean>;
  holdSettingsSync(sync: SettingsSync): void;
  dataChanged(): void;
  settingsChanged(): void;
}

/** Keeps a long poll open for as long as the page lives and reports what changed. */
export async function watchChanges(watcher: ChangeWatcher): Promise<never> {
  let seen = { rev: 0, live: 0 };
  let settings: SettingsSync | undefined;
  let pauseMs = FIRST_PAUSE_MS;
  let boardLoaded = await watcher.loadBoard();

  for (;;) {
    try {
      const { rev, live = 0, changed, status } = await watcher.wait(seen.rev, seen.live);
      pauseMs = FIRST_PAUSE_MS;

      // The server also sets `changed` for live pricing alone, which may tick every second and
      // moves nothing but the board.
      const onlyLive = rev === seen.rev && live !== seen.live;
      const dataChanged = rev !== seen.rev || (changed && !onlyLive);
      if (dataChanged) watcher.dataChanged();

      if (JSON.stringify(status.settings) !== JSON.stringify(settings)) {
        watcher.holdSettingsSync(status.settings);
        if (settings && settings.seq !== status.settings.seq) watcher.settingsChanged();
        settings = status.settings;
      }

      seen = { rev, live };
      if (dataChanged || onlyLive || !boardLoaded) boardLoaded = await watcher.loadBoard();
    } catch {
      await sleep(pauseMs);
      pauseMs = Math.min(pauseMs * 2, LONGEST_PAUSE_MS);
    }
  }
}
