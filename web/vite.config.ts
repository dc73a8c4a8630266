import { availableParallelism } from "node:os";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";
import { contentSecurityPolicyTag } from "./build/content-security-policy.ts";
import { gzipCopies } from "./build/gzip-copies.ts";
import { startupBudget } from "./build/startup-budget.ts";

// The view and router libraries change far less often than the page, so they
// get a chunk of their own that keeps its hash across page releases.
const reactPackages = /[\\/]node_modules[\\/](react|react-dom|react-router|scheduler)[\\/]/;
// The agent client library and its reconnecting socket make one chunk that the main bundle loads.
const agentClientFolder = fileURLToPath(new URL("./lib/agent-client/", import.meta.url));
const reconnectingSocket = /[\\/]node_modules[\\/]reconnecting-websocket[\\/]/;

function chunkOf(id: string): string | undefined {
  if (reactPackages.test(id)) return "react";
  if (id.startsWith(agentClientFolder) || reconnectingSocket.test(id)) return "agent-client";
  return undefined;
}

// A worker ships as one script beside the bundle under its camel-cased name ("preview-worker"
// becomes "previewWorker-<hash>.js"), so its libraries never reach the start-up chunks.
function workerFileName(chunk: { name: string }): string {
  const name = chunk.name.replace(/-(\w)/g, (_, letter: string) => letter.toUpperCase());
  return `static/${name}-[hash].js`;
}

// The cloud backend's origin is fixed when the page is built (see web/lib/build-env.ts); test
// builds point it at a local stand-in.
const cloudOrigin = process.env.TOLVANE_CLOUD_ORIGIN || "https://api.tolvane.com";

// The image-generation proxy likewise (TOLVANE_IMAGE_PROXY_ORIGIN); a service moved elsewhere gets
// its own whole address from TOLVANE_IMAGE_URL_<SERVICE> (GEMINI, QWEN, Z_IMAGE, SEEDREAM,
// GPT_IMAGE). The development server hands each service's path on to the proxy.
const imageProxyOrigin = process.env.TOLVANE_IMAGE_PROXY_ORIGIN || "https://image.tolvane.com";
const imageServicePaths = {
  gemini: "/gemini-image",
  qwen: "/qwen-image",
  "z-image": "/z-image",
  seedream: "/seedream-image",
  "gpt-image": "/gpt-image",
};
const imageServiceUrls = Object.fromEntries(
  Object.keys(imageServicePaths)
    .map((service) => [service, process.env[`TOLVANE_IMAGE_URL_${service.replace("-", "_").toUpperCase()}`]])
    .filter(([, url]) => url),
);
const imageProxyRoutes = Object.fromEntries(
  Object.values(imageServicePaths).map((path) => [path, { target: imageProxyOrigin, changeOrigin: true }]),
);

export default defineConfig({
  root: fileURLToPath(new URL(".", import.meta.url)),
  plugins: [
    react(),
    tailwindcss(),
    contentSecurityPolicyTag({ cloudOrigin, imageProxyOrigin, imageServiceUrls }),
    startupBudget(),
    gzipCopies(),
  ],
  define: {
    __TOLVANE_CLOUD_ORIGIN__: JSON.stringify(cloudOrigin),
    __TOLVANE_IMAGE_PROXY__: JSON.stringify({ origin: imageProxyOrigin, services: imageServiceUrls }),
  },
  server: {
    port: 1420,
    strictPort: true,
    proxy: imageProxyRoutes,
  },
  build: {
    rollupOptions: {
      output: {
        entryFileNames: "static/js/[name]-[hash].js",
        chunkFileNames: "static/js/[name]-[hash].js",
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith(".css"))
            ? "static/css/[name]-[hash][extname]"
            : "static/[name]-[hash][extname]",
        manualChunks: chunkOf,
      },
    },
  },
  worker: {
    format: "es",
    rollupOptions: {
      output: {
        entryFileNames: workerFileName,
        chunkFileNames: "static/js/[name]-[hash].js",
        assetFileNames: "static/[name]-[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    // A first case that mounts a lazily loaded page pays its cold import; on a small, busy machine
    // that alone takes seconds. The limits only catch a hang.
    testTimeout: 30_000,
    hookTimeout: 30_000,
    expect: { poll: { timeout: 20_000 } },
    setupFiles: ["./test-setup.ts"],
    // One worker per core this process may run on (its affinity), so two cores mean two workers.
    maxWorkers: availableParallelism(),
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**"],
  },
});
