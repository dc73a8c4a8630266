// The page's layers, checked on every test run (scripts/test.sh) with `npx depcruise .` in web/.
// From the top: shell/ (the entry and the router), pages/ (what a route mounts), feature folders,
// domain/ (modules the features share), lib/ and ui/. Imports go only downward; a feature uses
// another feature only through that feature's index.ts. The README's layout section says the same.
const notFeature = "(?:shell|pages|domain|lib|ui|build|node_modules)/";
const feature = `^(?!${notFeature})([^/]+)/`;
// Tests and their helpers may set up another feature's stores and fixtures directly.
const testCode = "(\\.test\\.tsx?$|/testing/|/test-support/|(^|/)test-setup\\.ts$|/test-fixtures\\.ts$|/fake-[^/]+\\.ts$)";

module.exports = {
  forbidden: [
    {
      name: "no-circular",
      comment: "No module imports itself through others (a feature's index.ts would make that easy).",
      severity: "error",
      from: {},
      to: { circular: true },
    },
    {
      name: "no-folder-cycles",
      comment: "Two top-level folders of the page never import each other, directly or in a circle.",
      severity: "error",
      scope: "folder",
      from: { path: "^[^/]+$" },
      to: { path: "^[^/]+$", circular: true },
    },
    {
      name: "no-import-into-shell",
      comment: "Only the entry and the router (shell/ itself) import shell/.",
      severity: "error",
      from: { pathNot: "^shell/" },
      to: { path: "^shell/" },
    },
    {
      name: "no-import-into-pages",
      comment: "A page is mounted by the router; features and shared modules never import one.",
      severity: "error",
      from: { pathNot: "^(shell|pages)/" },
      to: { path: "^pages/" },
    },
    {
      name: "feature-through-entry",
      comment: "A feature uses another feature only through that feature's index.ts.",
      severity: "error",
      from: { path: feature, pathNot: testCode },
      to: { path: feature, pathNot: ["^$1/", "^[^/]+/index\\.ts$"] },
    },
    {
      name: "domain-below-features",
      comment: "Shared domain modules use only each other, lib/ and ui/.",
      severity: "error",
      from: { path: "^domain/" },
      to: { path: "^[^/.]+/", pathNot: "^(domain|lib|ui|node_modules)/", dependencyTypesNot: ["core"] },
    },
    {
      name: "lib-and-ui-at-the-bottom",
      comment: "lib/ and ui/ import no feature, page, shared module or shell.",
      severity: "error",
      from: { path: "^(lib|ui)/" },
      to: { path: "^[^/.]+/", pathNot: "^(lib|ui|node_modules)/", dependencyTypesNot: ["core"] },
    },
  ],
  options: {
    doNotFollow: { path: "node_modules" },
    exclude: { path: "^(node_modules|dist)/" },
    tsConfig: { fileName: "tsconfig.json" },
    tsPreCompilationDeps: true,
    enhancedResolveOptions: {
      exportsFields: ["exports"],
      conditionNames: ["import", "require", "node", "default", "types"],
      extensions: [".ts", ".tsx", ".js", ".mjs", ".cjs", ".json"],
    },
  },
};
