import { cx } from "@/lib/cx";
import { createContext, useContext, useId, type ReactNode } from "react";

interface ControlProps {
  id?: string;
  "aria-describedby"?: string;
  "aria-invalid"?: true;
}

const ControlContext = createContext<ControlProps>({});

/** The attributes that tie a control to the label and help of the `Field` around it. */
export function useFieldControl(): ControlProps {
  return useContext(ControlContext);
}

interface FieldProps {
  label: string;
  help?: ReactNode;
  /** Replaces the help and marks the control as invalid. */
  error?: string | null;
  className?: string;
  children: ReactNode;
}

/** A label, one control and a line of help. */
export function Field({ label, help, error, className, children }: FieldProps) {
  const id = useId();
  const note = error || help;
  const control: ControlProps = {
    id,
    "aria-describedby": note ? `${id}-note` : undefined,
    "aria-invalid": error ? true : undefined,
  };
  return (
    <div className={cx("flex min-w-0 flex-col gap-1.5", className)}>
      <label htmlFor={id} className="text-[0.8125rem] font-medium">
        {label}
      </label>
      <ControlContext value={control}>{children}</ControlContext>
      {note && (
        <p id={`${id}-note`} className={cx("text-xs", error ? "text-danger" : "text-muted")}>
          {note}
        </p>
      )}
    </div>
  );
}
