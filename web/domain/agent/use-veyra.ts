// One connected agent client for a server address, retried with a growing pause until it connects.
import { useEffect, useRef, useState } from "react";

import { createVeyra } from "../../lib/agent-client";
import type { ContextSource, ContextValue, HeadersSource, RemoteClient } from "../../lib/agent-client/types";
import { createTagLogger } from "../../lib/tag-logger";

export interface VeyraOptions {
  serverUrl: string;
  headers?: HeadersSource;
  context?: ContextSource;
}

const log = createTagLogger("ui/useVeyra");

const FIRST_RETRY_MS = 1000;
const RETRY_GROWTH = 1.5;
const LONGEST_RETRY_MS = 10_000;

// The pause after the n-th failed attempt, counted from 0.
export function retryDelay(failures: number): number {
  return Math.min(FIRST_RETRY_MS * RETRY_GROWTH ** failures, LONGEST_RETRY_MS);
}

function dispose(client: RemoteClient): void {
  try {
    client.dispose();
  } catch (error) {
    log.error("Failed to dispose Veyra", error);
  }
}

function normalise(config: string | VeyraOptions): VeyraOptions {
  return typeof config === "string" ? { serverUrl: config } : config;
}

async function resolveContext(source: ContextSource | undefined): Promise<ContextValue> {
  if (typeof source === "function") return source();
  return source ?? {};
}

export function useVeyra(config: string | VeyraOptions): RemoteClient | null {
  const { serverUrl, headers, context } = normalise(config);
  const [client, setClient] = useState<RemoteClient | null>(null);

  // A new context function or header object with the same key does not reconnect; the client
  // reads the newest context before every request.
  const latest = useRef({ headers, context });
  latest.current = { headers, context };
  const hasContext = context !== undefined;
  const hasHeaders = headers !== undefined;

  useEffect(() => {
    if (!serverUrl) return;
    let current = true;
    let failures = 0;
    let timer: ReturnType<typeof setTimeout> | null = null;
    let kept: RemoteClient | null = null;
    let stopWatching: (() => void) | null = null;

    const release = () => {
      stopWatching?.();
      stopWatching = null;
      if (kept) dispose(kept);
      kept = null;
    };

    // A client whose own reconnect attempts ran out stays closed for good: it is replaced by a
    // fresh one, counted as a first attempt again.
    const watchGiveUp = (connected: RemoteClient) => {
      const replace = () => {
        if (!current || kept !== connected) return;
        log.warn("Connection lost for good, connecting again", { serverUrl });
        release();
        setClient(null);
        failures = 0;
        void attempt();
      };
      const removed = connected.onGiveUp?.(replace);
      stopWatching = typeof removed === "function" ? removed : null;
      if (connected.isGivenUp?.()) replace();
    };

    const attempt = async () => {
      timer = null;
      let connected: RemoteClient;
      try {
        connected = await createVeyra({
          serverUrl,
          ...(hasHeaders ? { headers: latest.current.headers } : {}),
          ...(hasContext ? { context: () => resolveContext(latest.current.context) } : {}),
        });
      } catch (error) {
        if (!current) return;
        const delay = retryDelay(failures);
        failures += 1;
        log.warn(`Failed to connect (attempt ${failures}), retrying in ${delay}ms`, error);
        timer = setTimeout(() => void attempt(), delay);
        return;
      }
      if (!current) {
        dispose(connected);
        return;
      }
      kept = connected;
      setClient(connected);
      log.info("Connected to server", serverUrl);
      watchGiveUp(connected);
    };

    void attempt();
    return () => {
      current = false;
      if (timer !== null) clearTimeout(timer);
      release();
      setClient(null);
    };
  }, [serverUrl, hasContext, hasHeaders]);

  return client;
}
