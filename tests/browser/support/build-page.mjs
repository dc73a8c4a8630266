// Builds the page the browser tests run and the fixture pages, once per tree, into the caches their
// harness uses:
// `node tests/browser/support/build-page.mjs` before `node --test tests/browser/`.
import { fixtureBuilds, prebuildPage } from "./page-harness.mjs";

let started = Date.now();
const folder = await prebuildPage();
console.log(`page for the browser tests in ${folder} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
started = Date.now();
const fixtures = await fixtureBuilds();
console.log(`fixture pages for the browser tests in ${fixtures} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
