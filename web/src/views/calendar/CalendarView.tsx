import { Legend } from "@/components/Legend";
import { Segmented } from "@/components/Segmented";
import { CALENDAR_KINDS } from "@/domain/calendarKinds";
import { NoHouses, NoNights } from "@/domain/NoNights";
import { monthOf, shortMonthName, type Night } from "@/lib/dates";
import { selectNight, useNights, useShownHouses } from "@/shell/selection";
import { HouseMonth } from "./HouseMonth";

const LEGEND = [
  { label: "Handpreis", swatch: "size-3 rounded-sm border border-hand/60 bg-hand-soft" },
  ...Object.values(CALENDAR_KINDS).map(({ label, dot }) => ({
    label,
    swatch: `size-1.5 rounded-full ${dot}`,
  })),
];

/** The first night of each month stands for it; the year is named where it changes. */
function monthOptions(nights: Night[]) {
  const firsts = nights.filter(
    (night, index) => monthOf(night) !== monthOf(nights[index - 1] ?? ""),
  );
  return firsts.map((night, index) => {
    const newYear = night.slice(0, 4) !== firsts[index - 1]?.slice(0, 4);
    return {
      value: night,
      label: `${shortMonthName(night)}${newYear ? ` ${night.slice(0, 4)}` : ""}`,
    };
  });
}

export function CalendarView() {
  const { nights, night } = useNights();
  const houses = useShownHouses();
  if (houses.length === 0) return <NoHouses />;
  if (night === undefined) return <NoNights />;

  const months = monthOptions(nights);
  const month = months.find(({ value }) => monthOf(value) === monthOf(night))?.value ?? night;
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <Segmented label="Monat" value={month} options={months} onChange={selectNight} />
        <Legend items={LEGEND} />
      </div>
      {houses.map((house) => (
        <HouseMonth key={`${house.key}|${month}`} house={house} night={night} />
      ))}
    </div>
  );
}
