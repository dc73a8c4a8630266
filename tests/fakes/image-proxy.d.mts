// Types of the image proxy stand-in for the page's TypeScript tests.
export type ProxyShape =
  | "dataImages"
  | "outputImages"
  | "topImages"
  | "textOnly"
  | "nothing"
  | "unsuccessful"
  | "noId"
  | "topSessionId"
  | "empty"
  | "notJson"
  | "badGateway"
  | "gatewayTimeout";

export interface ProxyScript {
  path: string;
  method?: string;
  times?: number;
  status?: number;
  body?: unknown;
  shape?: ProxyShape;
  delayMs?: number;
  hang?: boolean;
}

export interface LoggedProxyRequest {
  method: string;
  path: string;
  body: any;
  time: number;
  status: number | null;
  cancelled: boolean;
}

export interface ProxySession {
  sessionId: string;
  service: "gemini" | "gpt-image";
  options: any;
  turns: { prompt: string; inputImages: string[] }[];
}

export interface ImageProxy {
  readonly origin: string;
  readonly port: number;
  readonly requests: LoggedProxyRequest[];
  state: { preflights: number };
  reset(): void;
  script(...entries: ProxyScript[]): unknown;
  delay(ms: number): unknown;
  sessions(): ProxySession[];
  close(): Promise<void>;
}

export function startImageProxy(options?: { host?: string; port?: number }): Promise<ImageProxy>;
