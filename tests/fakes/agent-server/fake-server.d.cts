// Types of the agent server stand-in for the page's TypeScript tests.

export type TurnKind = "default" | "error" | "system_error" | "silent";

export interface ToolLeg {
  name?: string;
  input?: Record<string, unknown>;
  output?: unknown;
  isError?: boolean;
  executing?: boolean;
  followText?: string;
}

export interface TurnDefaults {
  text?: string;
  pieces?: number;
  paceMs?: number;
  tool?: ToolLeg | boolean | null;
  delivery?: "wrapped" | "bare";
  subscribe?: boolean;
  errorText?: string;
  errorCode?: string;
  systemError?: { message?: string; severity?: string; details?: unknown };
  holdAfter?: string | null;
}

export type TurnScript = TurnKind | ({ kind?: TurnKind; imageId?: string; times?: number } & TurnDefaults);

export type Fault =
  | { kind: "delay"; ms?: number; types?: string[]; times?: number }
  | { kind: "drop" | "unknownRequestId" | "malformed"; types?: string[]; times?: number }
  | { kind: "reorder"; windowMs?: number; types?: string[]; times?: number }
  | { kind: "foreignSession"; imageId?: string; times?: number };

export interface LoggedFrame {
  at: number;
  connection: string;
  direction: "in" | "out";
  text: string;
  frame: any;
}

export interface ConnectionAttempt {
  at: number;
  outcome: "accepted" | "refused" | "hung";
  connection?: string;
}

export interface ConnectionReport {
  open: number;
  ids: string[];
  accepted: number;
  refused: number;
  hung: number;
  attempts: ConnectionAttempt[];
  subscriptions: Record<string, string[]>;
}

export interface StoredImage {
  record: Record<string, any>;
  config: Record<string, any>;
  history: Record<string, any>[];
}

export interface SeedImage {
  imageId?: string;
  name?: string;
  description?: string;
  config?: Record<string, unknown>;
  online?: boolean;
  agentId?: string;
  history?: Record<string, unknown>[];
  record?: Record<string, unknown>;
}

export interface FakeControl {
  reset(): null;
  setDefaults(changes: TurnDefaults): TurnDefaults;
  setScript(script: TurnScript | null): null;
  setFaults(faults: Fault[] | Fault): null;
  patchReply(patch: { type: string; data: Record<string, unknown>; times?: number }): null;
  frames(filter?: { connection?: string; direction?: "in" | "out" }): LoggedFrame[];
  clearFrames(): null;
  received(filter?: { imageId?: string }): { imageId: string; content: unknown }[];
  interrupts(filter?: { imageId?: string }): { imageId: string }[];
  images(): Record<string, StoredImage[]>;
  seed(seed: { containerId?: string; images: SeedImage[] }): Record<string, any>[];
  emit(what: { envelope?: Record<string, unknown>; raw?: unknown; connection?: string; delivery?: "wrapped" | "bare" }): number;
  dropConnections(options?: { downMs?: number; mode?: "reset" | "closed" }): Promise<null>;
  hangHandshake(on?: boolean | { on: boolean }): boolean;
  connections(): ConnectionReport;
  stopListening(): Promise<null>;
  startListening(): Promise<null>;
}

export interface FakeAgentServer {
  readonly url: string;
  readonly port: number;
  control: FakeControl;
  close(): Promise<void>;
}

export declare function startFakeAgentServer(options?: { host?: string; port?: number }): Promise<FakeAgentServer>;

export declare function startControlServer(
  control: Partial<FakeControl>,
  options?: { host?: string; port?: number },
): Promise<{ port: number; close(): Promise<void> }>;
