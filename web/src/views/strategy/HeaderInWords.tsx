import type { RuleHeader } from "@/api/strategy";
import { euros } from "@/lib/format";

export function HeaderInWords({ header }: { header: RuleHeader }) {
  const { step, step_limit } = header.guards;
  const facts = [
    ["Verglichen wird mit", header.place],
    ["Sterne", header.stars_de],
    ["Hausarten", header.kinds_de],
    ["Schutzregeln", header.guards_de],
    ...(step && step_limit !== null ? [["Größter Schritt", euros(step_limit)]] : []),
  ];
  return (
    <div className="wrap-break-word">
      <h3 className="font-semibold">{header.name ?? "eigene Regel"}</h3>
      <p className="mt-0.5 text-[0.8125rem]/5 text-muted">{header.description}</p>
      <dl className="mt-3 flex flex-col gap-2.5 border-t pt-3">
        {facts.map(([label, value]) => (
          <div key={label}>
            <dt className="text-xs text-muted">{label}</dt>
            <dd className="text-[0.8125rem]/5">{value}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}
