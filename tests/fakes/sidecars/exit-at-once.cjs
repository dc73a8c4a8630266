// A sidecar that fails before it listens: one line on standard error, exit status 1.
"use strict";
console.error("cannot start: configuration missing");
process.exit(1);
