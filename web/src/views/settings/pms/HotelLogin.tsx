import type { AdapterInfo, HotelConfig, Link, PmsLogin } from "@/api/settings";
import { Badge } from "@/components/Badge";
import { Field } from "@/components/Field";
import { Select } from "@/components/Select";
import { TextInput } from "@/components/TextInput";
import { hotelName } from "../hotels/defaults";
import { LinkReport } from "./LinkReport";

interface HotelLoginProps {
  hotel: HotelConfig;
  adapters: AdapterInfo[];
  link: Link | undefined;
  onChange: (change: Partial<PmsLogin>) => void;
}

export function HotelLogin({ hotel, adapters, link, onChange }: HotelLoginProps) {
  const { pms } = hotel;
  const adapterId = pms.adapter.trim().toLowerCase() || adapters[0]?.id || "";
  const adapter = adapters.find(({ id }) => id === adapterId);
  const adapterOptions = adapters
    .filter(({ available }) => available)
    .map(({ id, name }) => ({ value: id, label: name }));
  return (
    <div role="group" aria-label={hotelName(hotel)} className="flex flex-col gap-4 border-t p-5">
      <h3 className="flex items-center gap-2 font-semibold">
        {hotelName(hotel)}
        {!hotel.active && <Badge>pausiert</Badge>}
      </h3>
      <div className="grid gap-x-6 gap-y-5 @lg:grid-cols-2">
        <Field
          label="Benutzername"
          help="Hotels mit demselben Benutzernamen teilen sich eine Anmeldung."
        >
          <TextInput value={pms.username} onChange={(username) => onChange({ username })} />
        </Field>
        <Field label="Passwort" help={passwordHelp(pms)}>
          <TextInput
            type="password"
            autoComplete="new-password"
            placeholder={pms.password_set ? "••••••••" : undefined}
            value={pms.password}
            onChange={(password) => onChange({ password })}
          />
        </Field>
        <Field
          label="Hotelprogramm"
          help={adapter?.note}
          error={adapter ? null : "Dieses Hotelprogramm kennt Belvora nicht."}
        >
          <Select
            value={adapterId}
            options={
              adapter
                ? adapterOptions
                : [{ value: adapterId, label: pms.adapter }, ...adapterOptions]
            }
            onChange={(adapter) => onChange({ adapter })}
          />
        </Field>
        <Field
          label="Objekt"
          help="Welches Haus des Kontos dieses Hotel ist. Ist das unklar, stehen nach der Prüfung alle zur Wahl."
        >
          <Select
            value={pms.object}
            options={objectOptions(pms.object, link)}
            onChange={(object) => onChange({ object })}
          />
        </Field>
      </div>
      {link && <LinkReport link={link} />}
    </div>
  );
}

function passwordHelp({ password_set, connected }: PmsLogin): string {
  if (password_set) return "Ein Passwort ist gespeichert. Leer lassen, um es zu behalten.";
  return connected
    ? "Nutzt das Passwort des anderen Hotels mit diesem Benutzernamen."
    : "Auf diesem Computer ist noch kein Passwort gespeichert.";
}

function objectOptions(chosen: string | null, link: Link | undefined) {
  const names = new Map(link?.choices);
  if (link?.object) names.set(link.object, link.object_name ?? link.object);
  if (chosen !== null && !names.has(chosen)) names.set(chosen, chosen);
  return [
    { value: null, label: "Automatisch am Namen erkennen" },
    ...[...names].map(([value, label]) => ({ value, label })),
  ];
}
