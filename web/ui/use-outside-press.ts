// Calls `onOutside` on a mouse press anywhere outside the element (and any `alsoInside` ones)
// while `active` holds; for menus and panels that close when the user turns to something else.
import { useEffect, useRef, type RefObject } from "react";

export function useOutsidePress<T extends HTMLElement>(
  active: boolean,
  onOutside: () => void,
  ...alsoInside: RefObject<Element | null>[]
) {
  const ref = useRef<T>(null);
  const latest = useRef({ onOutside, alsoInside });
  latest.current = { onOutside, alsoInside };

  useEffect(() => {
    if (!active) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target;
      const inside = [ref, ...latest.current.alsoInside].some(
        (held) => held.current && target instanceof Node && held.current.contains(target),
      );
      if (!inside) latest.current.onOutside();
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [active]);

  return ref;
}
