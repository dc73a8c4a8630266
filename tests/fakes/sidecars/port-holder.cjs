// A listener the app did not start: holds the port given as its argument (0: any free one) and
// prints "port <n>" once it listens. Dies on SIGKILL like any process.
"use strict";
const net = require("node:net");

const server = net.createServer((socket) => socket.on("error", () => {}));
server.listen(Number.parseInt(process.argv[2] || "0", 10), "127.0.0.1", () => {
  console.log(`port ${server.address().port}`);
});
