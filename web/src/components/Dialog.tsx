import { cx } from "@/lib/cx";
import { X } from "lucide-react";
import { useId, useLayoutEffect, useRef, type ReactNode } from "react";
import { IconButton } from "./Button";
import { Toaster } from "./Toaster";

const WIDTHS = { sm: "max-w-md", md: "max-w-2xl", lg: "max-w-5xl" };

interface DialogProps {
  title: string;
  description?: ReactNode;
  size?: keyof typeof WIDTHS;
  /** The buttons at the foot. */
  footer?: ReactNode;
  onClose: () => void;
  children?: ReactNode;
}

/** A modal dialog that is open for as long as it is rendered. */
export function Dialog({
  title,
  description,
  size = "sm",
  footer,
  onClose,
  children,
}: DialogProps) {
  const id = useId();
  const ref = useRef<HTMLDialogElement>(null);
  useLayoutEffect(() => {
    const dialog = ref.current;
    dialog?.showModal();
    // Closing before the element is removed gives the focus back to the opener.
    return () => dialog?.close();
  }, []);

  return (
    <dialog
      ref={ref}
      aria-labelledby={id}
      onCancel={(event) => {
        event.preventDefault();
        event.stopPropagation();
        onClose();
      }}
      className={cx(
        "m-auto max-h-[calc(100%-3rem)] w-[calc(100%-2rem)] flex-col overflow-y-auto rounded-2xl border bg-surface text-left text-sm font-normal whitespace-normal text-ink shadow-float backdrop:bg-black/55 open:flex",
        WIDTHS[size],
      )}
    >
      <div className="flex items-start justify-between gap-4 px-6 pt-5 pb-4">
        <div className="min-w-0">
          <h2 id={id} className="text-base font-semibold">
            {title}
          </h2>
          {description && <p className="mt-1 text-muted">{description}</p>}
        </div>
        <IconButton icon={X} label="Schließen" size="sm" onClick={onClose} />
      </div>
      {children && (
        <div className="flex min-h-0 flex-col gap-4 overflow-y-auto short:shrink-0 px-6 pt-1 pb-6">
          {children}
        </div>
      )}
      {footer && (
        <div className="flex flex-wrap justify-end gap-2 border-t px-6 py-4">{footer}</div>
      )}
      <Toaster />
    </dialog>
  );
}
