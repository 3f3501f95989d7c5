/** How a stored number is typed and shown. */
export interface NumberFormat {
  /** Stored units per shown unit: 100 for cents shown as euros, 0.01 for a ratio shown in percent. */
  scale?: number;
  /** How many decimals may be typed. */
  decimals?: number;
  /** An empty field stands for 0. */
  optional?: boolean;
}

export const MONEY = { scale: 100, decimals: 2 } as const satisfies NumberFormat;

/** Takes off the noise that binary fractions leave, so that 19,99 is exactly 1999 cents. */
const exact = (value: number) => Number(value.toPrecision(12));

/** The stored number for a typed text with a decimal comma or point; NaN when it is none. */
export function parseNumber(
  text: string,
  { scale = 1, decimals = 0, optional }: NumberFormat,
): number {
  const plain = text.replace(/\s/g, "").replace("−", "-");
  if (plain === "") return optional ? 0 : NaN;
  const fraction = decimals > 0 ? `([.,]\\d{0,${decimals}})?` : "";
  if (!new RegExp(`^[+-]?\\d+${fraction}$`).test(plain)) return NaN;
  return exact(Number(plain.replace(",", ".")) * scale);
}

export function numberText(value: number, { scale = 1, optional }: NumberFormat): string {
  if (Number.isNaN(value) || (optional && value === 0)) return "";
  const shown = exact(value / scale);
  const hasCents = scale === MONEY.scale && !Number.isInteger(shown);
  return (hasCents ? shown.toFixed(2) : String(shown)).replace(".", ",");
}
