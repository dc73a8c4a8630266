// Icon references of the role store ("role/user/<id>/icon.png", "role-icons/<file>") resolved to
// the data URLs the native side answered, for the page's lifetime. Every view of a role icon
// subscribes, so a replaced entry (a new upload for the same role) shows at once everywhere.
type Listener = () => void;

class RoleIconCache {
  #entries = new Map<string, string>();
  #listeners = new Set<Listener>();

  get(reference: string): string | undefined {
    return this.#entries.get(reference);
  }

  has(reference: string): boolean {
    return this.#entries.has(reference);
  }

  set(reference: string, dataUrl: string): void {
    if (this.#entries.get(reference) === dataUrl) return;
    this.#entries.set(reference, dataUrl);
    this.#notify();
  }

  // A read that started before an upload must not put the older picture back over the new one.
  setIfAbsent(reference: string, dataUrl: string): void {
    if (!this.#entries.has(reference)) this.set(reference, dataUrl);
  }

  clear(): void {
    if (this.#entries.size === 0) return;
    this.#entries.clear();
    this.#notify();
  }

  // Bound, so that it can go to useSyncExternalStore as it is.
  subscribe = (listener: Listener): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  #notify(): void {
    for (const listener of [...this.#listeners]) listener();
  }
}

export const roleIconCache = new RoleIconCache();
