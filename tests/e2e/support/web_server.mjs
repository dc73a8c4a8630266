// A local HTTP server for a test, on 127.0.0.1 and a free port, recording what it was asked.
import { createServer } from "node:http";

// `routes` maps a path to (request, response) => void; other paths answer 404.
export async function startWebServer(scope, routes) {
  const requests = [];
  const server = createServer((request, response) => {
    requests.push({ method: request.method, url: request.url, headers: request.headers });
    const route = routes[new URL(request.url, "http://127.0.0.1").pathname];
    if (route) return route(request, response);
    response.writeHead(404).end();
  });
  await new Promise((resolve, reject) => server.listen(0, "127.0.0.1", resolve).on("error", reject));
  scope.add(
    () =>
      new Promise((resolve) => {
        server.closeAllConnections();
        server.close(resolve);
      }),
  );
  return { origin: `http://127.0.0.1:${server.address().port}`, requests };
}
