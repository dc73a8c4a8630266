import { Navigate } from "react-router";

import { HAS_DATA_KEY, storedFlag } from "../lib/stored-value";

/** Home is the dashboard once research has collected data, the research pages before that. */
export function IndexRedirect() {
  return <Navigate to={storedFlag(HAS_DATA_KEY) ? "/dashboard" : "/research"} replace />;
}
