// The user's tags for bloggers. Unlike the other wrappers these reject with a plain error when the
// service reports a failure, since every caller shows it at once.
import { type Envelope, eitherOk, fieldsOf, listOr, segment } from "./envelope";
import { mcpRequest } from "./request";

export interface BloggerTag {
  id: number;
  name: string;
  /** A CSS hex colour such as "#8b5cf6". */
  color: string;
  /** True for the built-in "我的账号", which cannot be renamed or deleted. */
  builtin?: boolean;
}

const counts = (envelope: Envelope) => envelope.data != null && eitherOk(envelope);

export async function listBloggerTagDefs(): Promise<BloggerTag[]> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/blogger-tags/defs" });
  return counts(envelope) ? listOr<BloggerTag>(fieldsOf(envelope).tags) : [];
}

async function tagOf(envelope: Envelope, failure: string): Promise<BloggerTag> {
  const tag = counts(envelope) ? (fieldsOf(envelope).tag as BloggerTag | undefined) : undefined;
  if (!tag) throw new Error(envelope.message || failure);
  return tag;
}

export async function createBloggerTagDef({ name, color }: { name: string; color: string }): Promise<BloggerTag> {
  return tagOf(await mcpRequest<Envelope>({ url: "/v1/blogger-tags/defs", method: "POST", data: { name, color } }), "创建标签失败");
}

export async function updateBloggerTagDef(id: number | string, { name, color }: { name?: string; color: string }): Promise<BloggerTag> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/blogger-tags/defs/${segment(id)}`, method: "PATCH", data: { name, color } });
  return tagOf(envelope, "更新标签失败");
}

/** Also clears the tag from every blogger. */
export async function deleteBloggerTagDef(id: number | string): Promise<void> {
  const envelope = await mcpRequest<Envelope>({ url: `/v1/blogger-tags/defs/${segment(id)}`, method: "DELETE" });
  if (!eitherOk(envelope)) throw new Error(envelope.message || "删除标签失败");
}

/** Replaces the blogger's tag set; answers the new set. */
export async function setBloggerTags(userId: string, tagIds: (number | string)[]): Promise<BloggerTag[]> {
  const envelope = await mcpRequest<Envelope>({ url: "/v1/blogger-tags/set", method: "POST", data: { user_id: userId, tag_ids: tagIds } });
  if (!eitherOk(envelope)) throw new Error(envelope.message || "保存标签失败");
  return listOr<BloggerTag>(fieldsOf(envelope).tags);
}
