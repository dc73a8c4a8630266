import { bridge, type BridgeEvent, type Unlisten } from "./bridge";

export type EmitTarget = string | { kind: string; label?: string };

export interface ListenOptions {
  // The page lives in the one window "main", which hears every event the native side sends, so a
  // target narrows nothing here; it is kept so that callers can say whom they mean.
  target?: EmitTarget;
}

export type EventHandler<T> = (event: BridgeEvent<T>) => void;

export function listen<T = unknown>(event: string, handler: EventHandler<T>, _options?: ListenOptions): Promise<Unlisten> {
  return bridge().listen(event, handler as EventHandler<unknown>);
}

export async function once<T = unknown>(event: string, handler: EventHandler<T>, options?: ListenOptions): Promise<Unlisten> {
  let heard = false;
  const unlisten = await listen<T>(
    event,
    (record) => {
      if (heard) return;
      heard = true;
      void unlisten();
      handler(record);
    },
    options,
  );
  return unlisten;
}

export async function emit(event: string, payload?: unknown): Promise<void> {
  await bridge().invoke("plugin:event|emit", { event, payload: payload ?? null });
}

export async function emitTo(target: EmitTarget, event: string, payload?: unknown): Promise<void> {
  await bridge().invoke("plugin:event|emit_to", { target, event, payload: payload ?? null });
}
