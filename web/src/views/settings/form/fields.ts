import type { Option } from "@/components/Select";
import { MONEY, numberText, type NumberFormat } from "@/lib/numberText";

type KeyOf<T, Value> = { [K in keyof T]-?: T[K] extends Value ? K : never }[keyof T];

interface Described<T> {
  label: string;
  help: string;
  /** Hides a setting while it has no effect. */
  shown?: (record: T) => boolean;
  /** What is wrong with the value, beyond its range. */
  check?: (record: T) => string | false;
}

export interface NumberSpec<T> extends Described<T> {
  kind: "number";
  key: KeyOf<T, number>;
  /** In stored units. The program would silently move a value outside of it. */
  range: [min: number, max: number];
  format?: NumberFormat;
  /** "money" stands for the town's currency. */
  unit?: string;
  /** Lets the field stay empty, which stores 0, and says what that means. */
  empty?: string;
}

interface TextSpec<T> extends Described<T> {
  kind: "text";
  key: KeyOf<T, string | null>;
  /** An empty field stores null. */
  nullable?: boolean;
  maxLength?: number;
  placeholder?: string;
}

interface SwitchSpec<T> extends Described<T> {
  kind: "switch";
  key: KeyOf<T, boolean>;
}

interface ChoiceSpec<T> extends Described<T> {
  kind: "choice";
  key: KeyOf<T, string | number | null>;
  options: readonly Option<string | number | null>[];
}

/** One setting of the record `T`: how it is labelled, entered and checked. */
export type FieldSpec<T> = NumberSpec<T> | TextSpec<T> | SwitchSpec<T> | ChoiceSpec<T>;

/** The largest amount that the settings hold, in cents. */
export const MAX_AMOUNT = 1_000_000;

export const AMOUNT = { kind: "number", format: MONEY, unit: "money" } as const;
/** A share from 0 to 1, entered in percent. */
export const SHARE = { kind: "number", format: { scale: 0.01, decimals: 1 }, unit: "%" } as const;

function rangeProblem<T>({ range: [min, max], format = {}, empty }: NumberSpec<T>, value: number) {
  if ((value >= min && value <= max) || (value === 0 && empty !== undefined)) return null;
  const number = format.decimals ? "Eine Zahl" : "Eine ganze Zahl";
  return `${number} von ${numberText(min, format)} bis ${numberText(max, format)}.`;
}

export const isShown = <T>(spec: FieldSpec<T>, record: T) => spec.shown?.(record) ?? true;

export function problemOf<T>(spec: FieldSpec<T>, record: T): string | null {
  const outOfRange = spec.kind === "number" && rangeProblem(spec, record[spec.key] as number);
  return outOfRange || spec.check?.(record) || null;
}

export function hasProblem<T>(specs: readonly FieldSpec<T>[], record: T): boolean {
  return specs.some((spec) => isShown(spec, record) && problemOf(spec, record) !== null);
}
