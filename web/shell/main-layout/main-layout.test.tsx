import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter, Route, Routes } from "react-router";

import { useImages } from "../../lib/agent-client";
import type { ImageRecord, RemoteClient } from "../../lib/agent-client/types";
import { useLocalVeyra, type LocalVeyra } from "../../domain/agent/local-veyra";
import { useVeyra, type VeyraOptions } from "../../domain/agent/use-veyra";
import { startTokenSync } from "../../lib/token-sync";
import { agentsStore } from "../../roles/agents-store";
import type { AgentRole } from "../../domain/agent-role";
import { useMainContext, type MainContextValue } from "../../domain/main-context";
import { MainLayout } from "./main-layout";

vi.mock("../../domain/agent/local-veyra", () => ({ useLocalVeyra: vi.fn() }));
vi.mock("../../domain/agent/use-veyra", () => ({ useVeyra: vi.fn() }));
vi.mock("../../lib/agent-client", () => ({ useImages: vi.fn() }));
vi.mock("../../lib/token-sync", () => ({ startTokenSync: vi.fn() }));
vi.mock("../../lib/use-large-image-interceptor", () => ({ useLargeImageInterceptor: vi.fn() }));
vi.mock("../../lib/xiaohongshu-api/streams", () => ({ subscribeCollectProgress: () => () => {} }));
vi.mock("../../xiaohongshu/use-xiaohongshu-mcp", () => ({
  useXiaohongshuMcp: () => ({ status: { running: false, port: 18060, url: "http://localhost:18060/mcp" } }),
}));

const CLIENT = { on: () => () => {} } as unknown as RemoteClient;
const ROLE = { id: 1, name: "运营助手" } as AgentRole;

let server: LocalVeyra;
let client: RemoteClient | null;
let images: ImageRecord[];
const startService = vi.fn(async () => {});
const fetchAgents = vi.fn(async () => {});
const loadFromCache = vi.fn(() => false);
const onLogout = vi.fn();

function serverState(fields: Partial<LocalVeyra>): LocalVeyra {
  return {
    status: { running: false, port: 7726, ws_url: "ws://127.0.0.1:7726" },
    isLoading: false,
    error: null,
    wsUrl: "ws://127.0.0.1:7726",
    isRunning: false,
    startService,
    stopService: vi.fn(),
    refreshStatus: vi.fn(),
    ...fields,
  };
}

let seen: MainContextValue | null = null;
function Page() {
  seen = useMainContext();
  return <p>页面内容</p>;
}

function layoutFor(userId: string) {
  return (
    <MemoryRouter initialEntries={["/ops"]}>
      <Routes>
        <Route path="/" element={<MainLayout userId={userId} onLogout={onLogout} />}>
          <Route path="ops" element={<Page />} />
        </Route>
      </Routes>
    </MemoryRouter>
  );
}

const renderLayout = (userId = "tester") => render(layoutFor(userId));

// The hooks are read again on every render; this renders once more after a change.
function change(update: () => void, view: ReturnType<typeof renderLayout>, userId = "tester") {
  update();
  view.rerender(layoutFor(userId));
}

const statusLine = () => screen.getByRole("status").textContent;
const ready = () => {
  server = serverState({ isRunning: true });
  client = CLIENT;
  act(() => agentsStore.setState({ agents: [ROLE], availableAgents: [ROLE], isLoading: false }));
};

beforeEach(() => {
  server = serverState({ isLoading: true });
  client = null;
  images = [];
  seen = null;
  fetchAgents.mockImplementation(async () => {});
  vi.mocked(useLocalVeyra).mockImplementation(() => server);
  vi.mocked(useVeyra).mockImplementation(() => client);
  vi.mocked(useImages).mockImplementation(
    () =>
      ({
        images,
        createImage: vi.fn(),
        forkImage: vi.fn(),
        runImage: vi.fn(),
        updateImage: vi.fn(),
        deleteImage: vi.fn(),
      }) as never,
  );
  agentsStore.setState({ agents: [], availableAgents: [], agentsMap: {}, isLoading: false, fetchAgents, loadFromCache });
});

afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.clearAllMocks();
});

describe("start-up", () => {
  it("starts the server, the token sync and the roles once on mount", () => {
    localStorage.setItem("Admin-Token", "jwt");
    const view = renderLayout();
    change(() => {}, view);
    expect(startService).toHaveBeenCalledTimes(1);
    expect(startTokenSync).toHaveBeenCalledTimes(1);
    expect(loadFromCache.mock.invocationCallOrder[0]).toBeLessThan(fetchAgents.mock.invocationCallOrder[0] ?? 0);
    expect(fetchAgents).toHaveBeenCalledTimes(1);
  });

  it("does not start the token sync without a token", () => {
    renderLayout();
    expect(startTokenSync).not.toHaveBeenCalled();
  });

  it.each([
    ["the server is starting", { isLoading: true }, false, false, "正在启动本地服务..."],
    ["the start failed", { error: "Veyra server terminated before ready" }, false, false, "服务启动失败: Veyra server terminated before ready"],
    ["the server runs without a client", { isRunning: true }, false, false, "正在连接服务..."],
    ["the roles are loading", { isRunning: true }, true, true, "正在加载智能体..."],
    ["the roles are not in yet", { isRunning: true }, true, false, "准备中..."],
    ["nothing has happened", {}, false, false, "等待服务就绪..."],
  ])("while %s it says so", (_case, fields, withClient, rolesLoading, line) => {
    server = serverState(fields);
    client = withClient ? CLIENT : null;
    fetchAgents.mockImplementation(() => new Promise(() => {}));
    agentsStore.setState({ isLoading: rolesLoading });
    renderLayout();
    expect(statusLine()).toBe(line);
    expect(screen.queryByText("页面内容")).toBeNull();
  });

  it("hands the client an empty address until the server runs, then its address and the user", () => {
    const view = renderLayout();
    expect(vi.mocked(useVeyra).mock.lastCall?.[0]).toEqual({ serverUrl: "" });
    change(() => (server = serverState({ isRunning: true, wsUrl: "ws://127.0.0.1:7726" })), view);
    const options = vi.mocked(useVeyra).mock.lastCall?.[0] as VeyraOptions;
    expect(options.serverUrl).toBe("ws://127.0.0.1:7726");
    const payload = btoa(JSON.stringify({ userId: 7 })).replace(/=+$/, "");
    localStorage.setItem("Admin-Token", `h.${payload}.s`);
    expect((options.context as () => unknown)()).toEqual({ userId: 7 });
    expect(vi.mocked(useImages)).toHaveBeenLastCalledWith(null, { containerId: "tester", autoLoad: true });
  });

  it("shows the frame once everything is there, and never the start-up screen again", () => {
    const view = renderLayout();
    change(ready, view);
    expect(screen.getByText("页面内容")).toBeTruthy();
    expect(screen.getByRole("navigation", { name: "主导航" })).toBeTruthy();
    expect(seen).toMatchObject({ veyra: CLIENT, agents: [ROLE], userId: "tester", pendingMessage: null, isConvListCollapsed: false });

    change(() => {
      server = serverState({ isRunning: false, error: "gone" });
      client = null;
    }, view);
    expect(screen.getByText("页面内容")).toBeTruthy();
  });
});

describe("a start that cannot finish", () => {
  it("a failed server start offers to try again, which starts the server and loads the roles", async () => {
    server = serverState({ error: "Failed to spawn veyra-server: No such file" });
    const view = renderLayout();
    expect(statusLine()).toBe("服务启动失败: Failed to spawn veyra-server: No such file");
    fireEvent.click(screen.getByRole("button", { name: "重试" }));
    expect(startService).toHaveBeenCalledTimes(2);
    expect(fetchAgents).toHaveBeenCalledTimes(2);

    change(ready, view);
    expect(screen.getByText("页面内容")).toBeTruthy();
  });

  it("a failed server start offers to sign out", () => {
    server = serverState({ error: "Veyra server startup timeout (30s)" });
    renderLayout();
    fireEvent.click(screen.getByRole("button", { name: "退出登录" }));
    expect(onLogout).toHaveBeenCalledTimes(1);
  });

  it("a role list that loaded nothing says so, with the same two ways out", async () => {
    server = serverState({ isRunning: true });
    client = CLIENT;
    renderLayout();
    await act(async () => {}); // the role request comes back empty
    expect(statusLine()).toBe("未能加载智能体角色");
    fireEvent.click(screen.getByRole("button", { name: "重试" }));
    expect(fetchAgents).toHaveBeenCalledTimes(2);
    expect(statusLine()).toBe("准备中...");
    await act(async () => {}); // and empty again
    fireEvent.click(screen.getByRole("button", { name: "退出登录" }));
    expect(onLogout).toHaveBeenCalledTimes(1);
  });

  it("no buttons while the start is merely slow", () => {
    fetchAgents.mockImplementation(() => new Promise(() => {}));
    server = serverState({ isRunning: true });
    client = CLIENT;
    renderLayout();
    expect(screen.queryByRole("button", { name: "重试" })).toBeNull();
  });
});

describe("the open conversation", () => {
  const record = (imageId: string) => ({ imageId }) as ImageRecord;

  it("starts from the stored id and stores what it is set to", () => {
    localStorage.setItem("current_image_tester", "img_1");
    ready();
    renderLayout();
    expect(seen?.currentImageId).toBe("img_1");
    act(() => seen?.setCurrentImageId("img_2"));
    expect([seen?.currentImageId, localStorage.getItem("current_image_tester")]).toEqual(["img_2", "img_2"]);
    act(() => seen?.setCurrentImageId(null));
    expect([seen?.currentImageId, localStorage.getItem("current_image_tester")]).toEqual([null, null]);
  });

  it.each([
    ["an empty list (not loaded yet)", [], "img_1"],
    ["a list that holds it", ["img_0", "img_1"], "img_1"],
    ["a list without it (deleted elsewhere)", ["img_0", "img_2"], null],
  ])("is kept or let go after %s", (_case, ids, expected) => {
    localStorage.setItem("current_image_tester", "img_1");
    ready();
    const view = renderLayout();
    change(() => (images = ids.map(record)), view);
    expect(seen?.currentImageId).toBe(expected);
    expect(localStorage.getItem("current_image_tester")).toBe(expected);
  });

  it("follows the account once its name arrives", () => {
    localStorage.setItem("current_image_用户", "img_guest");
    localStorage.setItem("current_image_tester", "img_1");
    ready();
    const view = renderLayout("用户");
    expect(seen?.currentImageId).toBe("img_guest");
    change(() => {}, view, "tester");
    expect(seen?.currentImageId).toBe("img_1");
  });
});

it("the context cannot be read outside the layout", () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  expect(() => render(<Page />)).toThrow("useMainContext must be used within MainContextProvider");
});
