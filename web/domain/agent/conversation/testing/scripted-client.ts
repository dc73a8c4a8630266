// A stand-in agent client for hook tests: `on` registers handlers that `emit` feeds with events
// of a given image, and `request` answers from a per-type script (a reply's data, a promise of
// one, or a throw for a failed request). Every request is logged.
import type { AgentEvent, EventHandler, RemoteClient } from "../../../../lib/agent-client/types";

export type Answer = (data: Record<string, unknown>) => unknown;

export interface ScriptedClient {
  client: RemoteClient;
  requests: Array<{ type: string; data: Record<string, unknown> }>;
  requestsOf(type: string): Array<Record<string, unknown>>;
  answer(type: string, answer: Answer): void;
  emit(type: string, imageId: string | undefined, data?: Record<string, unknown>): void;
  listenerCount(): number;
}

export interface Deferred<T> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(reason: unknown): void;
}

export function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

export function createScriptedClient(script: Record<string, Answer> = {}): ScriptedClient {
  const answers = new Map(Object.entries(script));
  const handlers = new Map<string, Set<EventHandler>>();
  const requests: ScriptedClient["requests"] = [];

  const on = (type: string, handler: EventHandler) => {
    const set = handlers.get(type) ?? new Set<EventHandler>();
    handlers.set(type, set);
    // A wrapper, so one handler registered twice is removed once per registration.
    const entry: EventHandler = (event) => handler(event);
    set.add(entry);
    return () => void set.delete(entry);
  };

  const client: RemoteClient = {
    async request<D>(type: string, data: Record<string, unknown> = {}) {
      requests.push({ type, data });
      const answer = answers.get(type);
      const reply = answer ? await answer(data) : {};
      return {
        type: type.replace(/_request$/, "_response"),
        timestamp: Date.now(),
        category: "response",
        intent: "result",
        data: reply as D,
      } satisfies AgentEvent<D>;
    },
    on,
    onCommand: on,
    emitCommand: () => {},
    listen: () => Promise.reject(new Error("Cannot listen in remote mode")),
    close: () => {},
    dispose: () => handlers.clear(),
  };

  return {
    client,
    requests,
    requestsOf: (type) => requests.filter((request) => request.type === type).map((request) => request.data),
    answer: (type, answer) => void answers.set(type, answer),
    emit(type, imageId, data = {}) {
      const event: AgentEvent = { type, timestamp: Date.now(), data, ...(imageId !== undefined && { context: { imageId } }) };
      for (const handler of [...(handlers.get(type) ?? [])]) handler(event);
    },
    listenerCount: () => [...handlers.values()].reduce((sum, set) => sum + set.size, 0),
  };
}
