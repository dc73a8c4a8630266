// Settings fixed when the page is built. The cloud backend's origin comes from the build's
// environment (TOLVANE_CLOUD_ORIGIN, see vite.config.ts), so test builds talk to a local stand-in.
declare const __TOLVANE_CLOUD_ORIGIN__: string;
// The image-generation proxy's origin (TOLVANE_IMAGE_PROXY_ORIGIN) and the whole addresses of
// services that live elsewhere, by service name.
declare const __TOLVANE_IMAGE_PROXY__: { origin: string; services: Record<string, string> };

const cloudOrigin = __TOLVANE_CLOUD_ORIGIN__.replace(/\/+$/, "");

export const buildEnv = {
  basePath: "/",
  mode: "production",
  envName: "production",
  cloudApiUrl: `${cloudOrigin}/prod-api/`,
  secondApiUrl: "",
  title: "Marnefo - AI协作平台",
  compression: "gzip",
  localServiceUrl: "http://localhost:18060",
  imageProxyOrigin: __TOLVANE_IMAGE_PROXY__.origin.replace(/\/+$/, ""),
  imageServiceUrls: __TOLVANE_IMAGE_PROXY__.services as Readonly<Partial<Record<string, string>>>,
} as const;
