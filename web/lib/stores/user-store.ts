// The signed-in user. Persisted under "user-storage" (token, userId, name, avatar); the token
// itself lives in the auth module, which this store follows.
import { create } from "zustand";
import { createJSONStorage, persist } from "zustand/middleware";
import * as api from "../cloud/api";
import { getToken, removeToken, setToken } from "../cloud/auth";
import { describeError, onSessionExpired, type CloudAnswer } from "../cloud/request";
import { syncFeishuUser } from "../feishu-sync";
import { startTokenSync, stopTokenSync } from "../token-sync";

export type UserId = number | string;

const DEFAULT_AVATAR =
  "data:image/svg+xml;charset=utf-8," +
  encodeURIComponent(
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><circle cx="32" cy="24" r="12" fill="#94a3b8"/>' +
      '<path d="M10 58c0-12.2 9.8-20 22-20s22 7.8 22 20z" fill="#94a3b8"/></svg>',
  );

export interface UserState {
  token: string;
  userId: UserId | null;
  name: string;
  avatar: string;
  roles: string[];
  permissions: string[];
  quotaInfo: api.QuotaInfo | null;
  loginAction(form: api.LoginForm): Promise<void>;
  emailLoginAction(form: { email: string; code: string }): Promise<void>;
  getInfoAction(): Promise<CloudAnswer<api.UserInfo>>;
  getQuotaAction(): Promise<void>;
  logOutAction(): Promise<void>;
}

type PersistedUser = Pick<UserState, "token" | "userId" | "name" | "avatar">;

function tokenOf(answer: CloudAnswer<{ token?: string }>): string {
  const token = answer.data?.token;
  if (typeof token !== "string" || token === "") throw new Error("登录失败：服务器未返回令牌");
  return token;
}

export const useUserStore = create<UserState>()(
  persist(
    (set, get) => {
      const signIn = async (token: string) => {
        setToken(token);
        set({ token });
        startTokenSync();
        await get().getInfoAction();
      };
      return {
        token: getToken() ?? "",
        userId: null,
        name: "",
        avatar: "",
        roles: [],
        permissions: [],
        quotaInfo: null,

        async loginAction({ userName, password, code, uuid }) {
          const answer = await api.login({ userName: userName.trim(), password, code, uuid });
          await signIn(tokenOf(answer));
        },

        async emailLoginAction({ email, code }) {
          await signIn(tokenOf(await api.emailLogin(email, code)));
        },

        async getInfoAction() {
          const answer = await api.getInfo();
          const user = answer.data?.user ?? {};
          const roles = answer.data?.roles;
          const userId = user.userId ?? user.id ?? null;
          const avatar = typeof user.avatar === "string" && user.avatar !== "" ? user.avatar : DEFAULT_AVATAR;
          if (Array.isArray(roles) && roles.length > 0) {
            const permissions = answer.data?.permissions;
            set({ roles, permissions: Array.isArray(permissions) ? permissions : [] });
          } else {
            set({ roles: ["ROLE_DEFAULT"] });
          }
          set({ avatar, userId, name: user.userName ?? "" });
          if (userId !== null) syncFeishuUser(userId).catch(() => {});
          void get().getQuotaAction();
          return answer;
        },

        async getQuotaAction() {
          // An answer that arrives after the user signed out (or in again as someone else) is
          // not theirs to show.
          const token = get().token;
          try {
            const answer = await api.getQuota();
            if (get().token === token) set({ quotaInfo: answer.data ?? null });
          } catch (error) {
            console.warn("[User] 获取配额信息失败:", describeError(error));
            if (get().token === token) set({ quotaInfo: null });
          }
        },

        async logOutAction() {
          const token = get().token;
          stopTokenSync();
          removeToken();
          set({ token: "", name: "", avatar: "", userId: null, quotaInfo: null, roles: [], permissions: [] });
          if (!token) return;
          try {
            await api.logout(token);
          } catch (error) {
            console.warn("[User] 后端登出失败，但本地已清理:", describeError(error));
          }
        },
      };
    },
    {
      name: "user-storage",
      storage: createJSONStorage(() => localStorage),
      partialize: ({ token, userId, name, avatar }): PersistedUser => ({ token, userId, name, avatar }),
      // The auth module's token wins over the persisted copy, which only backs it up.
      merge: (persisted, current) => ({ ...current, ...(persisted as Partial<PersistedUser>), token: getToken() ?? "" }),
    },
  ),
);

// A 401 from the cloud empties the signed-in fields (the id and the quota stay, as they were).
onSessionExpired(() => useUserStore.setState({ token: "", name: "", avatar: "", roles: [], permissions: [] }));
