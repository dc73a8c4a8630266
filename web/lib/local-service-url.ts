import { buildEnv } from "./build-env";
import { isDesktopShell } from "./shell";

// Outside the shell the development server forwards this prefix to the local data service.
export const DEV_SERVER_PREFIX = "/local-api";

export function localServiceUrl(path: string): string {
  return isDesktopShell() ? `${buildEnv.localServiceUrl}${path}` : `${DEV_SERVER_PREFIX}${path}`;
}

// The service path inside an address `localServiceUrl` made, in the shell's form or in the
// development server's; undefined for any other address.
export function servicePathOf(address: string): string | undefined {
  for (const prefix of [buildEnv.localServiceUrl, DEV_SERVER_PREFIX]) {
    if (address.startsWith(`${prefix}/`)) return address.slice(prefix.length);
  }
  return undefined;
}
