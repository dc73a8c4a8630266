// Types of the cloud backend stand-in for the page's TypeScript tests.
export interface FakeCloudUser {
  userId?: number;
  userName: string;
  password: string;
  email?: string;
  avatar?: string;
  roles?: string[];
}

export interface CloudScript {
  path: string;
  method?: string;
  status?: number;
  code?: number;
  message?: string;
  body?: unknown;
  times?: number;
  delayMs?: number;
}

export interface LoggedCloudRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  url: string;
  headers: Record<string, string | string[] | undefined>;
  body: unknown;
  time: number;
}

export interface CloudBackend {
  origin: string;
  apiBase: string;
  port: number;
  state: {
    captchas: Map<string, string>;
    emailCodes: Map<string, string>;
    tokens: Map<string, number>;
    users: (FakeCloudUser & { userId: number })[];
    quota: unknown;
  };
  readonly requests: LoggedCloudRequest[];
  reset(): void;
  script(...scripts: CloudScript[]): unknown;
  close(): Promise<void>;
}

export function startCloudBackend(options?: {
  port?: number;
  host?: string;
  users?: FakeCloudUser[];
  inviteCodes?: string[];
  quota?: unknown;
  emailCode?: string;
  captchaText?: string;
}): Promise<CloudBackend>;
