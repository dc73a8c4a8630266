import { Navigate } from "react-router";

const HAS_DATA_KEY = "tolvane_has_data";

function hasCollectedData(): boolean {
  try {
    return window.localStorage.getItem(HAS_DATA_KEY) === "true";
  } catch {
    return false;
  }
}

/** Home is the dashboard once research has collected data, the research pages before that. */
export function IndexRedirect() {
  return <Navigate to={hasCollectedData() ? "/dashboard" : "/research"} replace />;
}
