import type { Plugin } from "vite";

// The page runs only its own scripts: no inline script, no eval, no plugins, no <base>, and it
// connects only to what it talks to. Pictures and videos of notes come from anywhere on the web;
// styles stay open to inline use, as mermaid's SVG and the components' style attributes need.
export interface PolicyOrigins {
  cloudOrigin: string;
  imageProxyOrigin: string;
  // Whole addresses of image services that live elsewhere than the proxy.
  imageServiceUrls: Record<string, string>;
}

// The sidecars the page reaches itself (web/lib, web/roles, web/xiaohongshu) and the agent server.
const LOCAL_SERVICES = [
  ...[18060, 18061, 18062, 18063, 18064].flatMap((port) => [`http://localhost:${port}`, `http://127.0.0.1:${port}`]),
  "http://127.0.0.1:7727",
  "ws://127.0.0.1:7726",
];

const originOf = (address: string) => new URL(address).origin;

export function contentSecurityPolicy({ cloudOrigin, imageProxyOrigin, imageServiceUrls }: PolicyOrigins): string {
  const remote = [cloudOrigin, imageProxyOrigin, ...Object.values(imageServiceUrls)].map(originOf);
  const connect = [...new Set(["'self'", ...LOCAL_SERVICES, ...remote, "data:", "blob:"])];
  const directives: Record<string, string[]> = {
    "default-src": ["'self'"],
    "script-src": ["'self'"],
    "worker-src": ["'self'", "blob:"],
    "object-src": ["'none'"],
    "base-uri": ["'none'"],
    "connect-src": connect,
    "img-src": ["'self'", "data:", "blob:", "https:", "http:"],
    "media-src": ["'self'", "data:", "blob:", "https:", "http:"],
    "style-src": ["'self'", "'unsafe-inline'"],
    "font-src": ["'self'", "data:"],
  };
  return Object.entries(directives)
    .map(([name, sources]) => `${name} ${sources.join(" ")}`)
    .join("; ");
}

const CHARSET = /<meta charset="UTF-8"\s*\/?>/i;

// Right after the host page's character set, before any script; the development server keeps
// none, as its own client runs inline.
export function contentSecurityPolicyTag(origins: PolicyOrigins): Plugin {
  const tag = `<meta http-equiv="Content-Security-Policy" content="${contentSecurityPolicy(origins)}" />`;
  return {
    name: "tolvane:content-security-policy",
    apply: "build",
    transformIndexHtml: (html) => {
      const charset = CHARSET.exec(html);
      if (!charset) throw new Error("the host page has no <meta charset> to put its security policy after");
      return html.replace(charset[0], `${charset[0]}\n    ${tag}`);
    },
  };
}
