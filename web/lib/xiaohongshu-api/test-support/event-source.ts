// Test-only EventSource over fetch streaming: jsdom and node 20 have none. It reports "open" once
// the stream answers, reads `data:` lines, hands a message event to `onmessage` at each blank
// line, and ends the request on `close`. Reconnection is left out; the tests close their streams
// themselves.
export class FetchEventSource extends EventTarget {
  static readonly CONNECTING = 0;
  static readonly OPEN = 1;
  static readonly CLOSED = 2;

  readonly url: string;
  readyState = FetchEventSource.CONNECTING;
  onmessage: ((event: MessageEvent<string>) => void) | null = null;
  onerror: ((event: Event) => void) | null = null;
  private readonly controller = new AbortController();

  constructor(url: string | URL) {
    super();
    this.url = String(url);
    void this.read();
  }

  close(): void {
    this.readyState = FetchEventSource.CLOSED;
    this.controller.abort();
  }

  private async read(): Promise<void> {
    try {
      const response = await fetch(this.url, { headers: { Accept: "text/event-stream" }, signal: this.controller.signal });
      if (!response.ok || !response.body) throw new Error(`stream answered ${response.status}`);
      this.readyState = FetchEventSource.OPEN;
      this.dispatchEvent(new Event("open"));
      const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
      let pending = "";
      let data: string[] = [];
      for (;;) {
        const { value, done } = await reader.read();
        if (done) break;
        pending += value;
        const lines = pending.split(/\r\n|\r|\n/);
        pending = lines.pop() ?? "";
        for (const line of lines) {
          if (line === "") {
            if (data.length > 0 && this.readyState === FetchEventSource.OPEN) {
              this.onmessage?.(new MessageEvent("message", { data: data.join("\n") }));
            }
            data = [];
          } else if (line.startsWith("data:")) {
            data.push(line.slice(line.startsWith("data: ") ? 6 : 5));
          }
        }
      }
    } catch {
      if (this.readyState === FetchEventSource.CLOSED) return;
      const error = new Event("error");
      this.onerror?.(error);
      this.dispatchEvent(error);
    }
  }
}
