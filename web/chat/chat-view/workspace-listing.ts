// Files dragged in from the workspace panel travel as a plain listing the agent reads with its
// file tools, closed by the FILES marker the user entry turns into chips.
export interface WorkspaceFile {
  path: string;
  name: string;
  // Pictures are read when they are dropped, so they can be shown and sent as image parts.
  dataUrl?: string;
}

export function buildWorkspaceListing(files: readonly WorkspaceFile[], text: string): string {
  const heading = text !== "" ? `${text}\n\n以下是用户附加的工作区文件，请使用工具读取：` : "请帮我查看以下工作区文件：";
  const lines = files.map((file) => `- ${file.name} (${file.path})`);
  return [heading, ...lines, `<!--FILES:${files.map((file) => file.path).join("|")}-->`].join("\n");
}
