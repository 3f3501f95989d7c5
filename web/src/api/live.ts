import { createStore, useStore } from "@/lib/store";
import { replaceEqualDeep } from "@tanstack/react-query";
import { getBoard, type Board } from "./board";
import { errorText } from "./http";
import { DATA, queryClient, SETTINGS } from "./queryClient";
import { waitForChange, type SettingsSync } from "./status";
import { watchChanges } from "./watchChanges";

/** The last board that arrived, and why a newer one did not. */
export const boardState = createStore<{ board: Board | null; error: string | null }>({
  board: null,
  error: null,
});

const settingsSync = createStore<SettingsSync | null>(null);

let lastAsked = 0;
let lastHeld = 0;

/** Fetches the board. Unchanged parts keep their identity, so memoised rows skip their render. */
export async function loadBoard(): Promise<boolean> {
  const request = ++lastAsked;
  try {
    const fresh = await getBoard();
    if (request > lastHeld) {
      lastHeld = request;
      boardState.set({ board: replaceEqualDeep(boardState.get().board, fresh), error: null });
    }
    return true;
  } catch (error) {
    boardState.set({ board: boardState.get().board, error: errorText(error) });
    return false;
  }
}

// A reload that is under way finishes: during a collection changes come faster than some answers.
async function reload(group: string): Promise<void> {
  const filter = { queryKey: [group] };
  const overtaken = queryClient.isFetching(filter) > 0;
  await queryClient.invalidateQueries(filter, { cancelRefetch: false });
  if (overtaken) await queryClient.invalidateQueries(filter, { cancelRefetch: false });
}

/** Keeps the board and every query current. Called once per page. */
export function followProgram(): void {
  void watchChanges({
    wait: waitForChange,
    loadBoard,
    holdSettingsSync: settingsSync.set,
    dataChanged: () => void reload(DATA),
    settingsChanged: () => void reload(SETTINGS),
  });
}

/** The board. Only for views, which the shell renders once there is one. */
export function useBoard(): Board {
  const { board } = useStore(boardState);
  if (!board) throw new Error("a view was rendered before the first board");
  return board;
}

/** The state of the shared settings; null until the first long poll has answered. */
export const useSettingsSync = () => useStore(settingsSync);
