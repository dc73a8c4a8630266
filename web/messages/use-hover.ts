// Whether the pointer is over an element. Entries draw their hover-only parts (footer, status icon)
// only while it is, so a long conversation mounts without them.
import { useMemo, useState } from "react";

export function useHover() {
  const [hovered, setHovered] = useState(false);
  const handlers = useMemo(() => ({ onMouseEnter: () => setHovered(true), onMouseLeave: () => setHovered(false) }), []);
  return [hovered, handlers] as const;
}
