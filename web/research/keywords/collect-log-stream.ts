// The data service's suggestion log, one connection shared by a collection that is starting and
// the panel that shows it. A collection opens it and waits until it is open before asking the
// service to start, so a line sent at once is not lost; the lines that arrived before the panel
// listened are kept and handed to it first.

// A stream that neither opens nor fails by then does not hold the collection back any longer.
export const LOG_OPEN_WAIT_MS = 3_000;
// Enough for a whole collection's lines; past it new lines still reach the listeners.
const KEPT_LINES = 5_000;

type Listener = (data: string) => void;

class SharedCollectLog {
  private source: EventSource | null = null;
  private users = 0;
  private kept: string[] = [];
  private readonly listeners = new Set<Listener>();
  private opened: Promise<void> = Promise.resolve();

  /** Opens the stream unless it is open; answers the release, which closes it after the last user. */
  acquire(url: string): () => void {
    this.users += 1;
    if (this.source === null && typeof EventSource !== "undefined") this.connect(url);
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.users -= 1;
      if (this.users === 0) this.close();
    };
  }

  /** Settles once the stream is open, has failed, or after the bounded wait. */
  ready(): Promise<void> {
    return this.opened;
  }

  /** Hands the listener the lines kept so far, then every new one. */
  listen(listener: Listener): () => void {
    for (const line of this.kept) listener(line);
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private connect(url: string) {
    const source = new EventSource(url);
    this.source = source;
    this.opened = new Promise((resolve) => {
      const settle = () => {
        clearTimeout(timer);
        resolve();
      };
      const timer = setTimeout(settle, LOG_OPEN_WAIT_MS);
      source.addEventListener("open", settle, { once: true });
      source.addEventListener("error", settle, { once: true });
    });
    source.onmessage = (event: MessageEvent<string>) => {
      if (this.kept.length < KEPT_LINES) this.kept.push(event.data);
      for (const listener of this.listeners) listener(event.data);
    };
  }

  private close() {
    this.source?.close();
    this.source = null;
    this.kept = [];
    this.opened = Promise.resolve();
  }
}

export const collectLogStream = new SharedCollectLog();
