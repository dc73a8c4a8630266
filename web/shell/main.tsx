import { StrictMode } from "react";
import { createRoot } from "react-dom/client";

import { scheduleSilentUpdateCheck } from "../lib/update-check";
import { App } from "./app";
import { exposeAutomationHooks } from "./automation-hooks";
import "./index.css";

// Before the first render, so that no route (or a render that fails) can keep it from running.
scheduleSilentUpdateCheck();
exposeAutomationHooks();

const root = document.getElementById("root");
if (!root) throw new Error("the host page has no #root element");
createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
