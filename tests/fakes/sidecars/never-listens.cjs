// A sidecar that runs but never opens its port.
"use strict";
console.log("running, not listening");
setInterval(() => {}, 60_000);
