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
    // What the agent role routes answer under `data`; a test may replace either at any time.
    agentRoles: unknown;
    availableTools: unknown;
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
  // Official roles (`data` of /agent/agentRole/active-roles) and the tools answer (`data` of
  // /agent/agentRole/available-tools); reset restores these, or the built-in defaults.
  agentRoles?: unknown;
  availableTools?: unknown;
  emailCode?: string;
  captchaText?: string;
  // Users and live tokens kept in this file across runs.
  accountsFile?: string;
}): Promise<CloudBackend>;

// A tools answer for role editor tests (built-ins with "Read" and "Task", sidecar tools with
// internal tools), to seed as `availableTools`.
export function roleEditorTools(): {
  builtinTools: { id: string; name: string; description: string }[];
  mcpTools: { id: string; name: string; description: string; type: string; config: unknown; internalTools: { name: string; description: string }[] }[];
  presets: unknown[];
};
