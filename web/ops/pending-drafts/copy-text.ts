// What "一键复制文案" puts on the clipboard: the title, the body and the topics, each part separated
// by a blank line, and a part that is missing left out together with its blank line.
export interface CopyableDraft {
  title?: string | null;
  content?: string | null;
  tags?: readonly string[] | null;
}

// The service keeps topics without the "#", but one typed with it must not become "##".
const topicOf = (tag: string) => `#${tag.trim().replace(/^#+/, "")}`;

export function draftCopyText({ title, content, tags }: CopyableDraft): string {
  const topics = (tags ?? []).filter((tag) => tag.trim().replace(/^#+/, "") !== "").map(topicOf);
  return [title?.trim() ?? "", content?.trim() ?? "", topics.join(" ")].filter((part) => part !== "").join("\n\n");
}
