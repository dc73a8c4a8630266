import { bridge } from "./bridge";

export interface InvokeOptions {
  // Stops waiting for the answer; the command itself still runs to its end on the native side.
  signal?: AbortSignal;
}

export function invoke<T = unknown>(cmd: string, args: Record<string, unknown> = {}, options?: InvokeOptions): Promise<T> {
  const answer = bridge().invoke(cmd, args) as Promise<T>;
  const signal = options?.signal;
  if (!signal) return answer;
  if (signal.aborted) return Promise.reject(`${cmd} was aborted`);
  return new Promise<T>((resolve, reject) => {
    const onAbort = () => reject(`${cmd} was aborted`);
    signal.addEventListener("abort", onAbort, { once: true });
    answer.then(resolve, reject).finally(() => signal.removeEventListener("abort", onAbort));
  });
}
