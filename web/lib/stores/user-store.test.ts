// The user store against the cloud backend stand-in, outside the desktop shell: axios's own
// browser transport, where an HTTP error status is a transport failure.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { startCloudBackend, type CloudBackend } from "../../../tests/fakes/cloud-backend.mjs";
import { getCaptchaImage } from "../cloud/api";
import { cloudClient, cloudRequest } from "../cloud/request";
import { setNavigator } from "../navigation";
import { useUserStore } from "./user-store";

let backend: CloudBackend;
const initialState = useUserStore.getState();

beforeAll(async () => {
  backend = await startCloudBackend({
    captchaText: "7k3p",
    emailCode: "246810",
    users: [
      { userId: 11, userName: "tester", password: "secret123", email: "tester@example.com", avatar: "https://cdn.example/a.png", roles: ["common"] },
      { userId: 12, userName: "bare", password: "pw", email: "bare@example.com", roles: [] },
    ],
  });
  cloudClient.defaults.baseURL = backend.apiBase;
});

afterAll(() => backend.close());

beforeEach(() => {
  backend.reset();
  localStorage.clear();
  sessionStorage.clear();
  useUserStore.setState(initialState, true);
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  setNavigator(null);
  vi.restoreAllMocks();
});

const signedInFields = () => {
  const { token, userId, name, avatar, roles, permissions, quotaInfo } = useUserStore.getState();
  return { token, userId, name, avatar, roles, permissions, quotaInfo };
};

const until = async (check: () => boolean) => {
  for (let i = 0; i < 100 && !check(); i++) await new Promise((resolve) => setTimeout(resolve, 10));
};

async function passwordSignIn(userName = " tester ") {
  const captcha = await getCaptchaImage();
  expect(captcha.data?.img).toMatch(/^data:image\//);
  await useUserStore.getState().loginAction({ userName, password: userName.trim() === "bare" ? "pw" : "secret123", code: "7K3P", uuid: captcha.data!.uuid! });
}

describe("signing in", () => {
  it("with the password: trimmed name, token stored, profile and quota read", async () => {
    await passwordSignIn();
    await until(() => useUserStore.getState().quotaInfo !== null);

    const token = localStorage.getItem("Admin-Token");
    expect(backend.state.tokens.get(token ?? "")).toBe(11);
    expect(signedInFields()).toEqual({
      token,
      userId: 11,
      name: "tester",
      avatar: "https://cdn.example/a.png",
      roles: ["common"],
      permissions: ["*:*:*"],
      quotaInfo: backend.state.quota,
    });
    const login = backend.requests.find((request) => request.path === "/login");
    expect(login?.body).toMatchObject({ userName: "tester", code: "7K3P" });
    expect(login?.headers.authorization).toBeUndefined();
    expect(backend.requests.find((request) => request.path === "/getInfo")?.headers.authorization).toBe(`Bearer ${token}`);
    expect(JSON.parse(localStorage.getItem("user-storage") ?? "{}").state).toEqual({ token, userId: 11, name: "tester", avatar: "https://cdn.example/a.png" });
  });

  it("with an e-mail code", async () => {
    const { sendEmailCode } = await import("../cloud/api");
    await sendEmailCode("tester@example.com", "login");
    await useUserStore.getState().emailLoginAction({ email: "tester@example.com", code: "246810" });
    expect(useUserStore.getState().name).toBe("tester");
    expect(backend.state.tokens.get(useUserStore.getState().token)).toBe(11);
  });

  it("fails with the service's message and stays signed out", async () => {
    const captcha = await getCaptchaImage();
    const login = useUserStore.getState().loginAction({ userName: "tester", password: "wrong", code: "7k3p", uuid: captcha.data!.uuid! });
    await expect(login).rejects.toThrow(new Error("用户不存在/密码错误"));
    expect(signedInFields().token).toBe("");
    expect(localStorage.getItem("Admin-Token")).toBeNull();
  });

  it("gives an account without roles the default role and a drawn avatar", async () => {
    await passwordSignIn("bare");
    const { roles, permissions, avatar } = signedInFields();
    expect(roles).toEqual(["ROLE_DEFAULT"]);
    expect(permissions).toEqual([]);
    expect(avatar).toMatch(/^data:image\/svg\+xml;charset=utf-8,/);
    expect(decodeURIComponent(avatar)).toContain('fill="#94a3b8"');
  });

  it("keeps the profile when the quota cannot be read", async () => {
    backend.script({ path: "/getQuota", code: 500, message: "配额服务异常" });
    await passwordSignIn();
    await until(() => vi.mocked(console.warn).mock.calls.length > 0);
    expect(console.warn).toHaveBeenCalledWith("[User] 获取配额信息失败:", "配额服务异常");
    expect(signedInFields()).toMatchObject({ name: "tester", quotaInfo: null });
  });
});

describe("signing out", () => {
  it("clears everything first, then ends the session at the backend with its token", async () => {
    backend.script({ path: "/getQuota", delayMs: 100, body: { code: 200, data: { quotaType: "total" } } });
    await passwordSignIn();
    const token = useUserStore.getState().token;
    await useUserStore.getState().logOutAction();

    expect(signedInFields()).toEqual({ token: "", userId: null, name: "", avatar: "", roles: [], permissions: [], quotaInfo: null });
    expect(localStorage.getItem("Admin-Token")).toBeNull();
    expect(backend.requests.find((request) => request.path === "/logout")).toMatchObject({ headers: { authorization: `Bearer ${token}` } });
    expect(backend.state.tokens.has(token)).toBe(false);
    // The quota asked for at sign-in answers late and is dropped.
    await new Promise((resolve) => setTimeout(resolve, 150));
    expect(signedInFields().quotaInfo).toBeNull();
  });

  it("stays signed out locally when the backend's logout fails", async () => {
    await passwordSignIn();
    backend.script({ path: "/logout", status: 502, body: "bad gateway" });
    await useUserStore.getState().logOutAction();
    expect(signedInFields().token).toBe("");
    expect(console.warn).toHaveBeenCalledWith("[User] 后端登出失败，但本地已清理:", expect.stringMatching(/^POST \/logout 502 /));
  });

  it("asks nothing of the backend without a token", async () => {
    await useUserStore.getState().logOutAction();
    expect(backend.requests).toEqual([]);
  });
});

describe("transport failures outside the shell", () => {
  it("signs out on an HTTP 401", async () => {
    await passwordSignIn();
    const navigate = vi.fn();
    setNavigator(navigate);
    backend.script({ path: "/getInfo", status: 401, body: { msg: "unauthorised" } });
    await expect(cloudRequest({ url: "/getInfo", method: "get" })).rejects.toMatchObject({ message: "Request failed with status code 401" });
    expect(signedInFields()).toMatchObject({ token: "", name: "", roles: [] });
    expect(localStorage.getItem("Admin-Token")).toBeNull();
    expect(navigate).toHaveBeenCalledWith("/login");
  });

  it("rejects an HTTP 500 even when the body says 200, and logs it without the token", async () => {
    await passwordSignIn();
    await until(() => useUserStore.getState().quotaInfo !== null);
    const token = useUserStore.getState().token;
    backend.script({ path: "/getQuota", status: 500, code: 200 });
    const failure = await cloudRequest({ url: "/getQuota", method: "get" }).catch((error: unknown) => error);
    expect(failure).toMatchObject({ message: "Request failed with status code 500", response: { status: 500 } });
    const logged = vi.mocked(console.error).mock.calls;
    expect(logged).toEqual([["err", "GET /getQuota 500 Request failed with status code 500"]]);
    expect(JSON.stringify(logged)).not.toContain(token);
  });
});
