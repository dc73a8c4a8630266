// The page's lint, run on every test run (scripts/test.sh) with `npx eslint .` in web/: the
// TypeScript recommended set and the two rules of React hooks, all as errors.
import { defineConfig } from "eslint/config";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

export default defineConfig(
  { ignores: ["node_modules/", "dist/"] },
  tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      // A leading underscore marks a name kept on purpose, as the compiler's unused checks allow.
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrorsIgnorePattern: "^_", destructuredArrayIgnorePattern: "^_" },
      ],
    },
  },
  {
    // The test helpers that register a stand-in for a file's cases (useFakeService,
    // useSignedInCloud, useMemoryStandIn, useTimeZone, ...) are Vitest fixtures called at the top
    // of a file, not React hooks; the hooks under test run inside components and renderHook.
    files: ["**/*.test.{ts,tsx}"],
    rules: { "react-hooks/rules-of-hooks": "off" },
  },
);
