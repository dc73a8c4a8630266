// The same list object as before while its items are the same, so memoised children that get it
// keep their props.
import { useRef } from "react";

export function useSteadyList<T extends string>(list: T[]): T[] {
  const kept = useRef(list);
  if (kept.current.length !== list.length || kept.current.some((item, index) => item !== list[index])) kept.current = list;
  return kept.current;
}
