/** Scrolls `box` sideways, and only so, until `child` keeps the given pixels from both its edges. */
export function revealSideways(
  box: Element,
  child: Element,
  room: { before: number; after: number },
): void {
  const outer = box.getBoundingClientRect();
  const inner = child.getBoundingClientRect();
  const missingBefore = outer.left + room.before - inner.left;
  const missingAfter = inner.right - (outer.right - room.after);
  if (missingBefore > 0) box.scrollLeft -= missingBefore;
  else if (missingAfter > 0) box.scrollLeft += missingAfter;
}
