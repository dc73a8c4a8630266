import { buildEnv } from "./build-env";
import { isDesktopShell } from "./shell";

// Outside the shell the development server forwards "/local-api" to the local data service.
export function localServiceUrl(path: string): string {
  return isDesktopShell() ? `${buildEnv.localServiceUrl}${path}` : `/local-api${path}`;
}
