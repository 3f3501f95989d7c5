import { deleteTemplate, saveTemplate, templatesQuery, type OfferTemplate } from "@/api/offer";
import { queryClient } from "@/api/queryClient";
import { toast } from "@/components/toast";
import { createStore } from "@/lib/store";
import { useMutation } from "@tanstack/react-query";
import { changeEnquiry } from "../enquiry";

/** The template being edited. It outlives its tab, so that unsaved text is not lost. */
export const templateDraft = createStore<OfferTemplate | null>(null);

const reloadTemplates = () => queryClient.invalidateQueries(templatesQuery);

export function useSaveTemplate() {
  return useMutation({
    mutationFn: saveTemplate,
    async onSuccess({ id }) {
      await reloadTemplates();
      changeEnquiry({ templateId: id });
      templateDraft.set(null);
      toast.success("Vorlage gespeichert");
    },
    onError: (error) => toast.error("Vorlage nicht gespeichert", error),
  });
}

export function useDeleteTemplate() {
  return useMutation({
    mutationFn: deleteTemplate,
    onSuccess: () => toast.success("Vorlage gelöscht"),
    onError: (error) => toast.error("Vorlage nicht gelöscht", error),
    onSettled: reloadTemplates,
  });
}
