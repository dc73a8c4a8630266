// A sidecar whose output a line reader must survive: CRLF endings, a line that is not UTF-8, an
// empty line, standard error, and a last line without an ending; then it listens.
"use strict";
const { listen, sidecarPort } = require("./common.cjs");

process.stdout.write(Buffer.concat([
  Buffer.from("crlf line\r\n"),
  Buffer.from([0x62, 0x61, 0x64, 0x20, 0xff, 0xfe, 0x0a]), // "bad " and two bytes no UTF-8 text has
  Buffer.from("\n"),
  Buffer.from("中文 ✓\n"),
]));
process.stderr.write("warning on stderr\r\n");
process.stderr.write("no ending", () => listen(sidecarPort()));
