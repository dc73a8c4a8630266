// The coloured square behind a role's icon in the role lists. A role without a theme falls back
// to the list's own neutral box.
import type { RoleTheme } from "../domain/agent-role";

type ThemeLike = Pick<RoleTheme, "icon_bg" | "text"> | null | undefined;

export function iconTileClasses(theme: ThemeLike, fallbackBg: string, fallbackText?: string): string[] {
  const classes = [theme?.icon_bg || fallbackBg];
  const text = theme?.text || fallbackText;
  if (text) classes.push(text);
  return classes;
}
