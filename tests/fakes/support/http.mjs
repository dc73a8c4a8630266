// What the HTTP stand-ins answer alike: CORS for the page's origin and its preflights, request and
// response bodies, redirects, route tables with `:name` segments, and listening and closing.

const CORS_DEFAULTS = { methods: "GET, POST, PUT, PATCH, DELETE, OPTIONS", headers: "Content-Type, Authorization", credentials: false };

// Lets the page's origin read whatever `response` answers. `credentials`: a request with an Origin
// may send cookies and Authorization along.
export function addCorsHeaders(request, response, options = {}) {
  const { methods, headers, credentials } = { ...CORS_DEFAULTS, ...options };
  const origin = request.headers.origin;
  response.setHeader("Access-Control-Allow-Origin", origin || "*");
  response.setHeader("Access-Control-Allow-Methods", methods);
  response.setHeader("Access-Control-Allow-Headers", headers);
  response.setHeader("Access-Control-Max-Age", "600");
  response.setHeader("Vary", "Origin");
  if (credentials && origin) response.setHeader("Access-Control-Allow-Credentials", "true");
}

// Answers a preflight (204, with the CORS headers added before); true when it was one.
export function answerPreflight(request, response) {
  if (request.method !== "OPTIONS") return false;
  response.writeHead(204).end();
  return true;
}

export async function readBody(request) {
  const chunks = [];
  for await (const chunk of request) chunks.push(chunk);
  return Buffer.concat(chunks);
}

// The JSON a request body holds; a body that is not JSON stays text, an empty one is null.
export function parseJsonOrText(text) {
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

// A string goes as plain text, anything else as JSON.
export function sendBody(response, status, body) {
  const text = typeof body === "string" ? body : JSON.stringify(body);
  response.writeHead(status, {
    "Content-Type": typeof body === "string" ? "text/plain; charset=utf-8" : "application/json; charset=utf-8",
  });
  response.end(text);
}

export function sendBytes(response, status, type, body) {
  const bytes = Buffer.from(body);
  response.writeHead(status, { "Content-Type": type, "Content-Length": bytes.length });
  response.end(bytes);
}

export function redirect(response, location) {
  response.writeHead(302, { Location: location, "Content-Length": 0 });
  response.end();
}

const REDIRECT_LOOP = "/redirect-loop/";

// GET /redirect?to=<location> and /redirect-loop/<n>, which sends on to <n + 1> without end; true
// when `url` was one of them.
export function answerRedirect(response, url) {
  const path = url.pathname;
  if (path === "/redirect") {
    redirect(response, url.searchParams.get("to") ?? "/");
    return true;
  }
  if (path.startsWith(REDIRECT_LOOP)) {
    redirect(response, `${REDIRECT_LOOP}${Number(path.slice(REDIRECT_LOOP.length)) + 1}`);
    return true;
  }
  return false;
}

// The handler of `table` ({"GET /a/:name": handler}) for the request, with the decoded `:name`
// segments as params; null when no route matches.
export function findRoute(table, method, path) {
  for (const [pattern, handler] of Object.entries(table)) {
    const [routeMethod, routePath] = pattern.split(" ");
    if (routeMethod !== method) continue;
    const want = routePath.split("/");
    const have = path.split("/");
    if (want.length !== have.length) continue;
    const params = {};
    const matches = want.every((segment, i) => {
      if (!segment.startsWith(":")) return segment === have[i];
      params[segment.slice(1)] = decodeURIComponent(have[i]);
      return true;
    });
    if (matches) return { handler, params };
  }
  return null;
}

export function listen(server, port, host) {
  return new Promise((resolve, reject) => server.once("error", reject).listen(port, host, resolve));
}

export function closeServer(server) {
  return new Promise((resolve) => {
    server.closeAllConnections();
    server.close(() => resolve());
  });
}
