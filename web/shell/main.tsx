import { createRoot } from "react-dom/client";
import "./index.css";

// The application renders into this root once its root component exists;
// until then the host page's loading picture stays on screen.
createRoot(document.getElementById("root")!);
