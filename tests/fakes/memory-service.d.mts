// Types of the memory service stand-in for the page's TypeScript tests.
export interface MemoryFailure {
  path: string;
  method?: string;
  status?: number;
  body?: unknown;
  times?: number;
}

export interface MemorySeed {
  global?: { profile?: Record<string, string>; preferences?: Record<string, string> };
  roleMemories?: Record<string, Record<string, string[]>>;
  bloggers?: Record<string, unknown>[];
  notes?: Record<string, unknown>[];
  accounts?: { userId: string; nickname?: string; avatar?: string; redId?: string; note?: string }[];
  active?: string | null;
}

export interface LoggedMemoryRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  url: string;
  body: unknown;
  time: number;
}

export interface MemoryService {
  readonly origin: string;
  readonly port: number;
  readonly requests: LoggedMemoryRequest[];
  state: { snapshot(): Record<string, unknown> };
  reset(): void;
  seed(seed: MemorySeed): void;
  fail(...failures: MemoryFailure[]): Promise<unknown>;
  down(mode?: "refuse" | "stop", forMs?: number): Promise<void>;
  up(): Promise<void>;
  close(): Promise<void>;
}

export function startMemoryService(options?: { port?: number; host?: string; seed?: MemorySeed }): Promise<MemoryService>;
