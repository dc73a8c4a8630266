// Sets held in React state: each change makes a new set, so React sees it.

/** The set with `key` added (`on`) or taken out. */
export function withKey<T>(set: ReadonlySet<T>, key: T, on: boolean): Set<T> {
  const next = new Set(set);
  if (on) next.add(key);
  else next.delete(key);
  return next;
}

/** The set with `key` taken out if it was in, added if it was not. */
export const toggledKey = <T>(set: ReadonlySet<T>, key: T) => withKey(set, key, !set.has(key));
