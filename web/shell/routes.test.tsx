import { act, cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, Outlet, useLocation, useNavigate } from "react-router";

import { useImageGenerationStore } from "../domain/images/image-generation-store";
import { memoryApi } from "../lib/memory-api";
import { useWorkspaceLayoutStore } from "../notes/workspace-layout-store";
import { useOpenRoleManagement } from "../roles/role-management-route";
import { useUserStore } from "../lib/stores/user-store";
import type { MainContextValue } from "../domain/main-context";
import { AppRoutes } from "./routes";

vi.mock("../lib/memory-api", () => ({ memoryApi: { getGlobalMemory: vi.fn() } }));
// The signed-in frame starts the agent side before it shows a page; here it only frames them.
vi.mock("./main-layout-route", async () => {
  const { MainContextProvider } = await import("../domain/main-context");
  const nothing = () => {};
  const value = {
    agents: [],
    agentsMap: {},
    images: [],
    veyra: null,
    userId: "tester",
    backgroundAgents: { states: new Map(), getState: () => undefined, isResponding: () => false, getPreview: () => "", version: 0 },
    currentImageId: null,
    setCurrentImageId: nothing,
    pendingMessage: null,
    setPendingMessage: nothing,
    pendingNoteRef: null,
    setPendingNoteRef: nothing,
    pendingImageForAI: null,
    setPendingImageForAI: nothing,
  } as unknown as MainContextValue;
  return {
    MainLayoutRoute: () => (
      <MainContextProvider value={value}>
        <Outlet />
      </MainContextProvider>
    ),
  };
});
// The dock's panels talk to services of their own; here they only mark where they are shown.
vi.mock("../notes/drafts-panel/drafts-panel", () => ({ DraftsPanel: () => <p data-testid="drafts-panel" /> }));
vi.mock("../workspace/workspace-panel", () => ({ WorkspacePanel: () => <p data-testid="workspace-panel" /> }));
vi.mock("../ops/pending-drafts/pending-drafts-page", () => ({ PendingDraftsPage: () => <p data-testid="pending-drafts-page" /> }));
vi.mock("../dashboard/today/today-workbench", () => ({ TodayWorkbench: () => <p data-testid="today-workbench" /> }));
vi.mock("../pages/dashboard/dashboard-layout", () => ({ DashboardLayout: () => <Outlet /> }));
vi.mock("../dashboard/notes/my-notes-tab", () => ({ MyNotesTab: () => <p data-testid="my-notes-tab" /> }));
vi.mock("../dashboard/bloggers/library/blogger-list-tab", () => ({ BloggerListTab: () => <p data-testid="blogger-list-tab" /> }));
vi.mock("../dashboard/bloggers/detail/blogger-detail", () => ({ BloggerDetail: () => <p data-testid="blogger-detail" /> }));
vi.mock("../dashboard/bloggers/matrix/blogger-matrix", () => ({ BloggerMatrix: () => <p data-testid="blogger-matrix" /> }));
vi.mock("../ops/library/library-page", () => ({ LibraryPage: () => <p data-testid="library-page" /> }));
vi.mock("../research/bloggers/blogger-discovery", () => ({ BloggerDiscovery: () => <p data-testid="blogger-discovery" /> }));
vi.mock("../notes/drafts-tab/drafts-tab", () => ({ DraftsTab: () => <p data-testid="drafts-tab" /> }));
// The sign-in page loads a captcha as it opens; nothing here may reach a network.
vi.mock("../lib/cloud/api", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../lib/cloud/api")>()),
  getCaptchaImage: vi.fn(async () => ({ code: 200, data: { img: "", uuid: "u-1" } })),
}));

const getGlobalMemory = vi.mocked(memoryApi.getGlobalMemory);

// The chat page loads the image tasks for its gallery badge; no cloud answers here.
beforeEach(() => useImageGenerationStore.setState({ loadFromBackend: async () => {} }));

// The pages load on first visit; their modules are transformed here once, ahead of the cases,
// which would otherwise spend their time limit on it in a busy run.
beforeAll(async () => {
  await Promise.all([import("../pages/chat/chat-page"), import("../memory/memory-page"), import("../pages/create/create-layout")]);
}, 60_000);
const getInfoAction = vi.fn(async () => ({ code: 200 }));

let goTo: (path: string) => void = () => {};
let openRoleManagement: () => void = () => {};

function Where() {
  const location = useLocation();
  goTo = useNavigate();
  openRoleManagement = useOpenRoleManagement();
  return (
    <>
      <output data-testid="where">{location.pathname}</output>
      <output data-testid="where-query">{location.search}</output>
    </>
  );
}

async function open(path: string) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <AppRoutes />
      <Where />
    </MemoryRouter>,
  );
  // Redirects, the memory check's answer, the pages loaded on first visit and the redirects after.
  for (let i = 0; i < 5; i++) await act(() => vi.dynamicImportSettled());
  return screen.getByTestId("where").textContent;
}

function signIn(name = "tester") {
  useUserStore.setState({ token: "jwt", name, getInfoAction });
}

beforeEach(() => {
  getGlobalMemory.mockResolvedValue({ profile: { subject: "护肤品店铺" }, preferences: {} });
  useUserStore.setState({ token: "", name: "" });
});

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.clearAllMocks();
});

describe("route table, signed in with a profile", () => {
  beforeEach(() => signIn());

  it.each([
    ["/", "/research/keywords"],
    ["/research", "/research/keywords"],
    ["/research/bloggers", "/research/bloggers"],
    ["/research/report", "/research/report"],
    ["/research/competitors", "/ops/library"],
    ["/research/adjust", "/ops/drafts"],
    ["/ops", "/ops/library"],
    ["/ops/collect", "/ops/library"],
    ["/ops/inspiration", "/ops/library"],
    ["/ops/publish", "/ops/drafts"],
    ["/dashboard", "/dashboard/notes"],
    ["/dashboard/today", "/dashboard/today"],
    ["/dashboard/matrix", "/dashboard/bloggers/matrix"],
    ["/dashboard/bloggers/5f1e0a", "/dashboard/bloggers/5f1e0a"],
    ["/settings", "/settings"],
    ["/profile", "/profile"],
    ["/track", "/research/keywords"],
    ["/discover", "/ops/library"],
    ["/discover/notes/42", "/ops/library"],
    ["/create", "/create/chat"],
    ["/create/drafts", "/create/drafts"],
    ["/chat", "/create/chat"],
    ["/xiaohongshu", "/dashboard/notes"],
    ["/xiaohongshu/notes/1", "/dashboard/notes"],
    ["/no/such/page", "/research/keywords"],
    ["/login", "/research/keywords"],
    ["/register", "/research/keywords"],
    ["/reset-password", "/research/keywords"],
    ["/onboarding/profile", "/onboarding/profile"],
  ])("%s ends at %s", async (path, end) => {
    expect(await open(path)).toBe(end);
  });

  it("the old matrix address keeps the bloggers it names", async () => {
    expect(await open("/dashboard/matrix?userIds=a%2Cb")).toBe("/dashboard/bloggers/matrix");
    expect(screen.getByTestId("where-query").textContent).toBe("?userIds=a%2Cb");
    expect(screen.getByTestId("blogger-matrix")).toBeTruthy();
  });

  it.each([
    ["true", "/dashboard/notes"],
    ["1", "/research/keywords"],
    ["TRUE", "/research/keywords"],
  ])("home with tolvane_has_data %j goes to %s", async (stored, end) => {
    localStorage.setItem("tolvane_has_data", stored);
    expect(await open("/")).toBe(end);
  });
});

describe("the 做内容 area", () => {
  beforeEach(() => signIn());

  it("shows the dock beside the chat's place, without a header", async () => {
    expect(await open("/create")).toBe("/create/chat");
    expect(screen.getByRole("main", { name: "AI 创作" })).toBeTruthy();
    expect(screen.getByRole("complementary", { name: "工作台面板" })).toBeTruthy();
    const dock = screen.getByRole("complementary", { name: "工作台面板" });
    expect(within(dock).getAllByRole("tab").map((tab) => tab.textContent)).toEqual(["选题中心", "生图素材", "草稿箱", "工作区"]);
    expect(screen.queryByRole("heading", { name: "做内容" })).toBeNull();
  });

  it("shows the drafts under the area's header", async () => {
    expect(await open("/create/drafts")).toBe("/create/drafts");
    expect(screen.getByRole("heading", { name: "做内容" })).toBeTruthy();
    expect(screen.getByText("AI 辅助创作与发布")).toBeTruthy();
    expect(screen.getByTestId("drafts-tab")).toBeTruthy();
    expect(screen.queryByRole("complementary")).toBeNull();
  });
});

describe("role management asked for from another page", () => {
  beforeEach(() => signIn());

  it.each(["panel", "canvas"] as const)("opens the chat's 角色管理 tab from the %s layout", async (layoutMode) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    useWorkspaceLayoutStore.getState().setLayoutMode(layoutMode);
    expect(await open("/dashboard/notes")).toBe("/dashboard/notes");

    act(() => openRoleManagement());
    for (let i = 0; i < 5; i++) await act(() => vi.dynamicImportSettled());

    expect(screen.getByTestId("where").textContent).toBe("/create/chat");
    expect(screen.getByRole("tab", { name: "角色管理" }).getAttribute("aria-selected")).toBe("true");
    expect(screen.getByRole("button", { name: "新建角色" })).toBeTruthy();
  });

  it("leaves the conversations tab chosen on an ordinary visit", async () => {
    useWorkspaceLayoutStore.getState().setLayoutMode("panel");
    expect(await open("/create/chat")).toBe("/create/chat");
    expect(screen.getByRole("tab", { name: "智能体" }).getAttribute("aria-selected")).toBe("true");
  });
});

describe("guards", () => {
  it.each(["/", "/research/keywords", "/dashboard/bloggers/1", "/onboarding/profile", "/no/such/page", "/login"])(
    "signed out, %s ends at the sign-in page",
    async (path) => {
      expect(await open(path)).toBe("/login");
      expect(getGlobalMemory).not.toHaveBeenCalled();
    },
  );

  it.each(["/register", "/reset-password"])("signed out, %s is shown", async (path) => {
    expect(await open(path)).toBe(path);
  });

  it.each([{}, { subject: "" }, { subject: "   " }])("a profile subject of %o leads to onboarding", async (profile) => {
    signIn();
    getGlobalMemory.mockResolvedValue({ profile, preferences: {} } as never);
    expect(await open("/dashboard")).toBe("/onboarding/profile");
  });

  it("shows onboarding to a signed-in user without asking the memory service", async () => {
    signIn();
    expect(await open("/onboarding/profile")).toBe("/onboarding/profile");
    expect(getGlobalMemory).not.toHaveBeenCalled();
  });

  it("checks the profile once per visit, not on every move inside the app", async () => {
    signIn();
    await open("/");
    await act(async () => goTo("/dashboard/today"));
    await act(async () => goTo("/ops/drafts"));
    expect(screen.getByTestId("where").textContent).toBe("/ops/drafts");
    expect(getGlobalMemory).toHaveBeenCalledTimes(1);
  });

  it("fetches the account details when only the token survived a restart", async () => {
    signIn("");
    await open("/research");
    expect(getInfoAction).toHaveBeenCalledTimes(1);
  });

  it("does not fetch them again while the name is known", async () => {
    signIn("tester");
    await open("/research");
    expect(getInfoAction).not.toHaveBeenCalled();
  });

  it("sends the user to sign in once the token is gone", async () => {
    signIn();
    await open("/dashboard/notes");
    await act(async () => useUserStore.setState({ token: "" }));
    expect(screen.getByTestId("where").textContent).toBe("/login");
  });

  it("leaves the sign-in page for home as soon as a token arrives", async () => {
    expect(await open("/login")).toBe("/login");
    signIn();
    for (let i = 0; i < 5; i++) await act(async () => {});
    expect(screen.getByTestId("where").textContent).toBe("/research/keywords");
  });
});
