import { copyText } from "@/lib/clipboard";
import { useMutation } from "@tanstack/react-query";
import { Copy } from "lucide-react";
import type { ComponentProps } from "react";
import { Button } from "./Button";
import { toast } from "./toast";

interface CopyButtonProps extends ComponentProps<typeof Button> {
  text: () => string | Promise<string>;
}

export function CopyButton({ text, ...rest }: CopyButtonProps) {
  const copy = useMutation({
    mutationFn: (copying: Promise<void>) => copying,
    onSuccess: () => toast.success("In die Zwischenablage kopiert"),
    onError: (error) => toast.error("Nicht kopiert", error),
  });
  return (
    <Button
      icon={Copy}
      busy={copy.isPending}
      onClick={() => copy.mutate(copyText(text()))}
      {...rest}
    />
  );
}
