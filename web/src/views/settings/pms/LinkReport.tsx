import type { Link, RoomLink } from "@/api/settings";
import { Badge } from "@/components/Badge";
import { Callout } from "@/components/Callout";
import { dateTime } from "@/lib/format";

/** What the last check found for one house: the connection, and which category gets which price. */
export function LinkReport({ link }: { link: Link }) {
  return (
    <>
      <Callout tone={link.ok ? "accent" : "warn"} title={link.message}>
        Geprüft am {dateTime(link.checked_at)}
      </Callout>
      {link.rooms.length > 0 && (
        <table className="data-table rounded-lg border @max-md:[&_:is(th,td)]:px-2!">
          <thead className="[&_th]:static! [&_th]:bg-transparent!">
            <tr>
              <th scope="col">Zimmerart</th>
              <th scope="col">Kategorie</th>
              <th scope="col" className="num @max-lg:hidden">
                Zimmer hier / dort
              </th>
            </tr>
          </thead>
          <tbody>
            {link.rooms.map((room) => (
              <RoomRow key={room.room} room={room} />
            ))}
          </tbody>
        </table>
      )}
      {link.unpriced.length > 0 && (
        <p className="text-xs text-muted">
          Diese Kategorien bekommen keinen Preis: {link.unpriced.join(", ")}
        </p>
      )}
    </>
  );
}

function RoomRow({ room }: { room: RoomLink }) {
  return (
    <tr>
      <th scope="row">{room.label}</th>
      <td>
        {room.problem ? (
          <span className="text-warn">{room.problem}</span>
        ) : (
          <>
            {[room.categories.join(", "), room.category_name].filter(Boolean).join(" · ")}{" "}
            {!room.auto && <Badge>von Hand</Badge>}
          </>
        )}
      </td>
      <td className="num @max-lg:hidden">
        {room.rooms_here} / {room.problem ? "–" : room.rooms_there}
      </td>
    </tr>
  );
}
