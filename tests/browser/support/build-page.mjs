// Builds the page the browser tests run, once per tree, into the cache their harness copies from:
// `node tests/browser/support/build-page.mjs` before `node --test tests/browser/`.
import { prebuildPage } from "./page-harness.mjs";

const started = Date.now();
const folder = await prebuildPage();
console.log(`page for the browser tests in ${folder} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
