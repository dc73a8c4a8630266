// The account, quota and file endpoints of the cloud backend. Each returns the whole answer body;
// callers pick the fields.
import { cloudRequest, type CloudAnswer, type CloudRequestHeaders } from "./request";

const noToken = { isToken: false } as const;

export interface LoginForm {
  userName: string;
  password: string;
  code: string;
  uuid: string;
}

export type EmailCodeType = "login" | "register" | "reset";

export interface RegisterForm {
  email: string;
  code: string;
  userName: string;
  password: string;
  confirmPassword: string;
  inviteCode: string;
}

export interface ResetPasswordForm {
  email: string;
  code: string;
  newPassword: string;
  confirmPassword: string;
}

export interface CloudUser {
  userId?: number | string;
  id?: number | string;
  userName?: string;
  avatar?: string;
  [field: string]: unknown;
}

export interface UserInfo {
  user?: CloudUser;
  roles?: string[];
  permissions?: string[];
}

// Amounts arrive as numbers or numeric texts.
export interface QuotaInfo {
  quotaType?: "unlimited" | "monthly" | "total" | string;
  quotaUsed?: number | string;
  quotaLimit?: number | string;
  usagePercent?: number | string;
  toolQuotaUsed?: number | string;
  toolQuotaLimit?: number | string;
  toolUsagePercent?: number | string;
  toolQuotaRemaining?: number | string;
}

export interface InviteCheck {
  valid?: boolean;
  message?: string;
}

export function login(form: LoginForm) {
  return cloudRequest<CloudAnswer<{ token?: string }>>({ url: "/login", method: "post", headers: noToken, data: form });
}

export function getCaptchaImage() {
  return cloudRequest<CloudAnswer<{ img?: string; uuid?: string }>>({
    url: "/captchaImage",
    method: "get",
    headers: noToken,
    timeout: 20_000,
  });
}

export function sendEmailCode(email: string, type: EmailCodeType) {
  return cloudRequest<CloudAnswer>({ url: "/sendEmailCode", method: "post", headers: noToken, data: { email, type } });
}

export function emailLogin(email: string, code: string) {
  return cloudRequest<CloudAnswer<{ token?: string }>>({
    url: "/emailLogin",
    method: "post",
    headers: noToken,
    data: { email, code },
  });
}

export function emailRegister(form: RegisterForm) {
  return cloudRequest<CloudAnswer>({ url: "/emailRegister", method: "post", headers: noToken, data: form });
}

// `valid` and `message` sit under `data`, or on the body itself when there is no `data`.
export function validateInviteCode(code: string) {
  return cloudRequest<CloudAnswer<InviteCheck> & InviteCheck>({
    url: `/validateInviteCode/${encodeURIComponent(code)}`,
    method: "get",
    headers: noToken,
  });
}

export function resetPassword(form: ResetPasswordForm) {
  return cloudRequest<CloudAnswer>({ url: "/resetPassword", method: "post", headers: noToken, data: form });
}

export function getInfo() {
  return cloudRequest<CloudAnswer<UserInfo>>({ url: "/getInfo", method: "get" });
}

// Sign-out empties the stored token before the backend hears of it, so the caller hands over the
// token the session had; without one the stored token (if any) is sent as usual.
export function logout(token?: string) {
  const headers: CloudRequestHeaders = token ? { isToken: false, Authorization: `Bearer ${token}` } : {};
  return cloudRequest<CloudAnswer>({ url: "/logout", method: "post", headers });
}

export function getQuota() {
  return cloudRequest<CloudAnswer<QuotaInfo>>({ url: "/getQuota", method: "get" });
}

// Two turns of one model with as many pictures report the same body, each of them usage.
export function reportChatUsage(model: string, imageCount: number) {
  return cloudRequest<CloudAnswer>({ url: "/agent/imageTask/chat-usage", method: "post", data: { model, imageCount }, headers: { repeatSubmit: false } });
}

export function updateUserPwd(oldPassword: string, newPassword: string) {
  return cloudRequest<CloudAnswer>({
    url: "/system/user/profile/updatePwd",
    method: "put",
    data: { oldPassword, newPassword },
  });
}

export function sendUpdateEmailCode(email: string) {
  return cloudRequest<CloudAnswer>({ url: "/updateEmail/sendCode", method: "post", data: { email } });
}

export function updateEmail(email: string, code: string) {
  return cloudRequest<CloudAnswer>({ url: "/updateEmail", method: "post", data: { email, code } });
}

export function uploadFile(file: Blob, folder?: string, fileName?: string) {
  const form = new FormData();
  if (fileName !== undefined) form.append("file", file, fileName);
  else form.append("file", file);
  if (folder) form.append("folder", folder);
  return cloudRequest<CloudAnswer<{ url?: string }>>({ url: "/common/file/upload", method: "post", data: form });
}

export interface CloudFolder {
  date: string;
  fileCount: number;
}

export interface CloudFile {
  key: string;
  url: string;
}

export function listMyFolders(folder?: string) {
  return cloudRequest<CloudAnswer<{ folders?: CloudFolder[] }>>({
    url: "/common/file/myFolders",
    method: "get",
    params: { folder },
  });
}

export interface FolderFilesQuery {
  date: string;
  folder?: string;
  marker?: string;
  maxKeys?: number;
}

export function listFolderFiles(query: FolderFilesQuery) {
  return cloudRequest<CloudAnswer<{ files?: CloudFile[] }>>({
    url: "/common/file/folderFiles",
    method: "get",
    params: query,
  });
}
