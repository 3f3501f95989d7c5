import { checkLinks } from "@/api/settings";
import { toast } from "@/components/toast";
import { useIsMutating, useMutation } from "@tanstack/react-query";

const mutationKey = ["link-check"];

/** The check of the links to the hotel system; `running` also covers one that a save has started. */
export function useLinkCheck() {
  const { mutate } = useMutation({
    mutationKey,
    mutationFn: checkLinks,
    onSuccess(links) {
      // A house that was given no login is not connected on purpose.
      const tried = links.filter((link) => link.account !== null);
      const failed = tried.find((link) => !link.ok);
      if (failed) toast.error("Nicht mit dem Hotelprogramm verbunden", failed.message);
      else if (tried.length > 0) toast.success("Mit dem Hotelprogramm verbunden");
    },
    onError: (error) => toast.error("Verbindung nicht geprüft", error),
  });
  return { start: () => mutate(), running: useIsMutating({ mutationKey }) > 0 };
}
