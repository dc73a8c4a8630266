// The messages on the agent server's WebSocket connection, as far as the page sends and reads them.

// Every request, reply and event has this shape.
export interface AgentEvent<D = Record<string, unknown>> {
  type: string;
  timestamp: number;
  data: D;
  source?: string;
  category?: "request" | "response";
  intent?: "request" | "result";
  // On events from the server: the image (conversation) the event belongs to.
  context?: { imageId?: string; [key: string]: unknown };
}

export type ContentPart =
  | { type: "text"; text: string }
  | { type: "image"; data: string; mediaType: string; name?: string }
  | { type: "file"; data: string; mediaType: string; filename: string };

export type MessageContent = string | ContentPart[];

// One saved agent session (a conversation) as the server lists it. Fields not read here pass through.
export interface ImageRecord {
  imageId: string;
  name?: string;
  description?: string;
  online?: boolean;
  agentId?: string;
  updatedAt?: number | string;
  updateTime?: number | string;
  createdAt?: number | string;
  createTime?: number | string;
  timestamp?: number | string;
  time?: number | string;
  [field: string]: unknown;
}

export interface ImageConfig {
  roleId?: string;
  name?: string;
  description?: string;
  systemPrompt?: string;
  mcpServers?: Record<string, unknown>;
  disallowedTools?: string[];
  tools?: unknown;
  llmConfig?: unknown;
  [field: string]: unknown;
}

export interface ToolCall {
  id: string;
  name: string;
  input: Record<string, unknown>;
}

// One message of an image's stored history, told by `subtype`.
export type StoredMessage =
  | { subtype: "user"; id: string; timestamp: number; content: MessageContent }
  | { subtype: "assistant"; id: string; timestamp: number; content: string | Array<{ type: string; text?: string }> }
  | { subtype: "tool-call"; id: string; timestamp: number; parentId?: string; toolCall: ToolCall }
  | { subtype: "tool-result"; id: string; timestamp: number; toolCallId: string; toolResult: { output: unknown } }
  | { subtype: "error"; id: string; timestamp: number; content: string; errorCode?: string };

export type ContextValue = Record<string, unknown>;
export type ContextSource = ContextValue | (() => ContextValue | Promise<ContextValue>);
export type HeadersSource = Record<string, string> | (() => Record<string, string> | Promise<Record<string, string>>);

export interface VeyraConfig {
  serverUrl: string;
  headers?: HeadersSource;
  context?: ContextSource;
  reconnect?: { enabled?: boolean; maxAttempts?: number; delay?: number };
}

// A number is the time-out in milliseconds.
export type RequestOptions = number | { timeout?: number; context?: ContextValue };

export type EventHandler = (event: AgentEvent) => void;

export interface RemoteClient {
  request<D = Record<string, unknown>>(type: string, data?: Record<string, unknown>, options?: RequestOptions): Promise<AgentEvent<D>>;
  on(type: string, handler: EventHandler): () => void;
  onCommand(type: string, handler: EventHandler): () => void;
  emitCommand(type: string, data?: Record<string, unknown>): void;
  listen(): Promise<never>;
  close(): void;
  dispose(): void;
  // After an outage has used up every reconnect attempt the connection stays closed for good and
  // every request fails with "WebSocket is not open"; an owner that wants a connection again has to
  // make a new client. `isGivenUp` tells whether that point was reached; `onGiveUp` calls its
  // handler once when it is reached and returns a function that removes the handler.
  isGivenUp?(): boolean;
  onGiveUp?(handler: () => void): () => void;
}
