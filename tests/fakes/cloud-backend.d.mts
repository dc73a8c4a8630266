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
  /** Never answer; the log entry gets `hungUpAt` when the client hangs up. */
  hang?: boolean;
}

export interface LoggedCloudRequest {
  method: string;
  path: string;
  query: Record<string, string>;
  url: string;
  headers: Record<string, string | string[] | undefined>;
  body: unknown;
  time: number;
  hungUpAt?: number;
}

// A task row as the image task list answers it (the stand-in also keeps the owner's `userId`).
export interface FakeImageTaskRow {
  taskId: string;
  status: string;
  prompt: string;
  draftId: number | string | null;
  service: string;
  params: Record<string, unknown>;
  resultImages: { url: string; type: string }[];
  errorMessage: string;
  createTime: string;
  completedAt: string | null;
  userId: number | string;
}

export interface ImageTaskOutcome {
  // "completed" by default.
  status?: "completed" | "failed" | "processing";
  // Addresses of the result pictures; by default two this stand-in serves under /__fake/pictures/.
  images?: string[];
  errorMessage?: string;
}

// One file POST /common/file/upload took; its bytes are served at `url`.
export interface FakeUpload {
  key: string;
  folder: string;
  fileName: string;
  size: number;
  url: string;
  // "yyyy-MM-dd" of the upload, as the folder listing groups them.
  date: string;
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
    imageTasks: FakeImageTaskRow[];
    uploads: FakeUpload[];
    // The uploaded bytes by upload key, with the content type of their part.
    files: Map<string, { type: string; bytes: Uint8Array }>;
    // A signed JWT for the user (its claims carry `userId`), live at once.
    issueToken(user: { userId: number; userName: string }): string;
  };
  readonly requests: LoggedCloudRequest[];
  reset(): void;
  script(...scripts: CloudScript[]): unknown;
  // Adds task rows (every field optional; ids "task-<n>", status "pending", owner user 1).
  seedImageTasks(tasks: Partial<FakeImageTaskRow>[]): FakeImageTaskRow[];
  // Moves a task along, as the backend's rendering would.
  finishImageTask(taskId: string, outcome?: ImageTaskOutcome): FakeImageTaskRow;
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

// What POST /agent/profile/extract answers under `data` for a request with this name and description.
export function profileExtraction(request?: { name?: string; description?: string }): {
  summary: string;
  structuredFacts: { what: string; how: string; scale: string };
  searchSeeds: string[];
  analysisAngles: { angle: string; whyMatters: string }[];
  missingContext: { field: string; hint: string; fillBy: string }[];
};

// What POST /agent/keywordAnalysis/analyze answers under `data` for these words.
export function keywordAnalysisOf(request?: { keyword?: string; suggestions?: { text?: string }[] }): Record<string, unknown> & {
  topKeywords: { keyword: string; heatLevel: string }[];
  titleIdeas: { priority: string; title: string; targetAudience: string }[];
  strategy: string;
};

// What POST /agent/keywordAnalysis/analyze answers under `data` for a track analysis of this label.
export function trackReportOf(request?: { keyword?: string }): Record<string, unknown>;
// What it answers under `data` for a blogger profile prompt and for a comparison keyword.
export const BLOGGER_PROFILE_LEAD: string;
export const COMPARISON_KEYWORD_LEAD: string;
export function bloggerProfileOf(request?: { prompt?: string }): Record<string, unknown>;
export function benchmarkComparisonOf(request?: { keyword?: string }): Record<string, unknown>;
export const TRACK_PROMPT_LEAD: string;
