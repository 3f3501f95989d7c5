/** Whether a key press belongs to a text field, a choice or a dialog rather than to the page. */
export function isTyping(event: KeyboardEvent): boolean {
  return (
    event.target instanceof Element &&
    event.target.closest("input, textarea, select, [contenteditable], [role=tab], dialog") !== null
  );
}
