// What `../build-env` becomes in a file that talks to the data service stand-in while its code
// also reads the rest of the build settings (the cloud client does):
//   vi.mock("../build-env", () => import("./test-support/service-build-env"));
// the real settings, but the local data service's address is the stand-in's (see service-target).
import { vi } from "vitest";

import type * as BuildEnv from "../../build-env";
import { buildEnv as target } from "./service-target";

const actual = await vi.importActual<typeof BuildEnv>("../../build-env");

export const buildEnv = {
  ...actual.buildEnv,
  get localServiceUrl() {
    return target.localServiceUrl;
  },
};
