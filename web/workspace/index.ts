// What other features take from workspace/: they import it from here, never from its files.
export { WorkspacePanel } from "./workspace-panel";
