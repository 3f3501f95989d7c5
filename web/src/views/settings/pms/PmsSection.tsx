import { adaptersQuery, linksQuery } from "@/api/settings";
import { Button } from "@/components/Button";
import { Card } from "@/components/Card";
import { Loaded } from "@/components/States";
import { useQuery } from "@tanstack/react-query";
import { PlugZap } from "lucide-react";
import type { Editor } from "../draft";
import { FieldGrid } from "../form/FieldGrid";
import { LIMIT_FIELDS, TRANSFER_FIELDS } from "./fields";
import { HotelLogin } from "./HotelLogin";
import { useLinkCheck } from "./useLinkCheck";

export function PmsSection({ editor }: { editor: Editor }) {
  const pms = editor.section("pms");
  return (
    <>
      <Card
        title="Übertragung"
        description="Belvora liest IST-Preise und Belegung aus Ihrem Hotelprogramm und trägt die SOLL-Preise ein."
      >
        <FieldGrid specs={TRANSFER_FIELDS} {...pms} />
      </Card>
      <LoginsCard editor={editor} />
      <Card title="Grenzen der Übertragung">
        <FieldGrid specs={LIMIT_FIELDS} {...pms} />
      </Card>
    </>
  );
}

function LoginsCard({ editor }: { editor: Editor }) {
  const { hotels } = editor.config;
  const adapters = useQuery(adaptersQuery);
  const links = useQuery(linksQuery);
  const check = useLinkCheck();
  if (hotels.length === 0)
    return <Card title="Zugänge" description="Legen Sie zuerst unter „Hotels“ ein Haus an." />;

  return (
    <Card
      flush
      title="Zugänge"
      description="Benutzername und Passwort bleiben auf diesem Computer, das Passwort verschlüsselt. Ein geänderter Zugang wird nach dem Speichern geprüft."
      actions={
        <Button
          icon={PlugZap}
          busy={check.running}
          disabled={editor.dirty}
          title={editor.dirty ? "Zuerst speichern" : undefined}
          onClick={check.start}
        >
          {check.running ? "Wird geprüft …" : "Verbindung prüfen"}
        </Button>
      }
    >
      <Loaded query={adapters}>
        {(adapters) => (
          <Loaded query={links}>
            {(links) =>
              hotels.map((hotel, index) => (
                <HotelLogin
                  key={index}
                  hotel={hotel}
                  adapters={adapters}
                  link={links.find((link) => link.hotel === hotel.id)}
                  onChange={(change) =>
                    editor.editHotel(index, { pms: { ...hotel.pms, ...change } })
                  }
                />
              ))
            }
          </Loaded>
        )}
      </Loaded>
    </Card>
  );
}
