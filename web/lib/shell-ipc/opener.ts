import { bridge } from "./bridge";

// `withProgram` names the program that opens the link; without one the desktop's handler does.
export async function openUrl(url: string, withProgram?: string): Promise<void> {
  const args: Record<string, unknown> = { url };
  if (withProgram) args.with = withProgram;
  await bridge().invoke("plugin:opener|open_url", args);
}
