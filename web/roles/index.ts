// What other features take from roles/: they import it from here, never from its files.
export { AgentPickerDialog } from "./agent-picker-dialog";
export { AgentRoleSwitch } from "./agent-role-switch";
export type { RoleListMode } from "./agent-role-switch";
export { agentsStore } from "./agents-store";
export { RoleIcon, isImageIcon } from "./role-icon";
export { RoleManagementPanel } from "./role-management-panel";
export type { RoleAction } from "./role-management-panel";
export { useOpenRoleManagement } from "./role-management-route";
export { iconTileClasses } from "./role-tile";
