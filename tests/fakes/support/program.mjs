// A stand-in's life as a program of its own (rather than imported by a test): its port argument,
// its end on a signal, or its end with the test that started it.
import { pathToFileURL } from "node:url";

// True when the module of `moduleUrl` is the program node was started with, not an import.
export const isProgram = (moduleUrl) => moduleUrl === pathToFileURL(process.argv[1] ?? "").href;

// The port a program was given: `--port <n>`, a lone number as its first argument, or the
// environment variable `envName`; else `fallback`.
export function portArgument(envName, fallback) {
  const flag = process.argv.indexOf("--port");
  const text = flag >= 0 ? process.argv[flag + 1] : /^\d+$/.test(process.argv[2] ?? "") ? process.argv[2] : process.env[envName];
  return text === undefined ? fallback : Number(text);
}

// Ends the program once SIGINT or SIGTERM has closed `service`.
export function closeOnSignals(service) {
  const stop = () => service.close().then(() => process.exit(0));
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

// For a stand-in a test starts as a child: listens on loopback (127.0.0.1 unless the caller names
// another loopback address), prints the port it got as its first line, and goes when the test that
// started it dies without stopping it (and leaves it to the init process).
export function serveForParent(server, port, host = "127.0.0.1") {
  server.listen(port, host, () => {
    process.stdout.write(`${server.address().port}\n`);
  });
  const parent = process.ppid;
  setInterval(() => {
    if (process.ppid !== parent) process.exit(0);
  }, 500).unref();
}
