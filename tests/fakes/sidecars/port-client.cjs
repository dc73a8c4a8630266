// A client that only holds a connection to the port given as its argument, as the web view's
// network process does; prints "connected" once it has one.
"use strict";
const net = require("node:net");

const socket = net.connect(Number.parseInt(process.argv[2], 10), "127.0.0.1", () => console.log("connected"));
socket.on("error", (error) => {
  console.error(error.message);
  process.exit(2);
});
