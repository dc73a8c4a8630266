import { BrowserRouter } from "react-router";

import { DialogHost } from "./dialog-host";
import { NavigatorBridge } from "./navigator-bridge";
import { AppRoutes } from "./routes";

export function App() {
  return (
    <DialogHost>
      <BrowserRouter>
        <NavigatorBridge />
        <AppRoutes />
      </BrowserRouter>
    </DialogHost>
  );
}
