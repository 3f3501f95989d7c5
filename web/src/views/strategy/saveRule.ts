import { queryClient } from "@/api/queryClient";
import { configQuery, saveConfig } from "@/api/settings";

/** The program cuts a longer rule off, which would change what it does. */
const LONGEST_RULE = 20_000;

/** Saves one house's rule into the settings as they are right now. */
export async function saveRule(house: string, sql: string): Promise<void> {
  if ([...sql.trimEnd()].length > LONGEST_RULE)
    throw new Error("Die Regel ist länger als 20.000 Zeichen.");
  const config = await queryClient.fetchQuery({ ...configQuery, staleTime: 0 });
  if (!config.hotels.some(({ id }) => id === house))
    throw new Error("Dieses Hotel gibt es nicht mehr.");
  await saveConfig({
    ...config,
    hotels: config.hotels.map((hotel) =>
      hotel.id === house ? { ...hotel, strategy: { sql } } : hotel,
    ),
  });
}
