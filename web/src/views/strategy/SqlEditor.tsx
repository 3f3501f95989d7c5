import { setDiagnostics } from "@codemirror/lint";
import { Transaction } from "@codemirror/state";
import { EditorView, type ViewUpdate } from "@codemirror/view";
import { useEffect, useEffectEvent, useRef } from "react";
import { EDITOR_SETUP } from "./editorSetup";
import { locateError } from "./locateError";

interface SqlEditorProps {
  value: string;
  /** Those that name a part of the rule are underlined there. */
  errors: string[];
  onChange: (sql: string) => void;
}

export function SqlEditor({ value, errors, onChange }: SqlEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const editor = useRef<EditorView>(null);
  const initial = useEffectEvent(() => value);
  const onUpdate = useEffectEvent(({ docChanged, transactions, state }: ViewUpdate) => {
    const fromOutside = transactions.some((step) => step.annotation(Transaction.remote));
    if (docChanged && !fromOutside) onChange(state.doc.toString());
  });

  useEffect(() => {
    const view = new EditorView({
      parent: host.current ?? undefined,
      doc: initial(),
      extensions: [EDITOR_SETUP, EditorView.updateListener.of(onUpdate)],
    });
    editor.current = view;
    return () => view.destroy();
  }, []);

  useEffect(() => {
    const view = editor.current;
    if (!view || view.state.doc.eq(view.state.toText(value))) return;
    view.dispatch({
      changes: { from: 0, to: view.state.doc.length, insert: value },
      annotations: Transaction.remote.of(true),
    });
  }, [value]);

  useEffect(() => {
    const view = editor.current;
    if (!view) return;
    const diagnostics = errors.flatMap((message) => {
      const span = locateError(view.state.doc.toString(), message);
      return span ? { ...span, message, severity: "error" as const } : [];
    });
    view.dispatch(setDiagnostics(view.state, diagnostics));
  }, [errors]);

  return (
    <div
      ref={host}
      className="overflow-hidden rounded-lg border border-line-strong bg-page font-mono -outline-offset-1 outline-accent focus-within:outline-2"
    />
  );
}
