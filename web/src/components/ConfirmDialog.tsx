import type { ReactNode } from "react";
import { Button } from "./Button";
import { Dialog } from "./Dialog";

interface ConfirmDialogProps {
  title: string;
  /** The label of the button that goes ahead. */
  confirm: string;
  onConfirm: () => void;
  /** Called on every way out, also after `onConfirm`. */
  onClose: () => void;
  children: ReactNode;
}

/** Asks before something is lost. */
export function ConfirmDialog({
  title,
  confirm,
  onConfirm,
  onClose,
  children,
}: ConfirmDialogProps) {
  const goAhead = () => {
    onConfirm();
    onClose();
  };
  return (
    <Dialog
      title={title}
      description={children}
      onClose={onClose}
      footer={
        <>
          <Button onClick={onClose}>Abbrechen</Button>
          <Button variant="danger" onClick={goAhead}>
            {confirm}
          </Button>
        </>
      }
    />
  );
}
