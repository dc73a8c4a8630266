import { BrowserRouter } from "react-router";

import { DialogHost } from "./dialog-host";
import { McpConnectionBanner } from "./main-layout/mcp-connection-banner";
import { NavigatorBridge } from "./navigator-bridge";
import { AppRoutes } from "./routes";

export function App() {
  return (
    <DialogHost>
      <BrowserRouter>
        <NavigatorBridge />
        <McpConnectionBanner />
        <AppRoutes />
      </BrowserRouter>
    </DialogHost>
  );
}
