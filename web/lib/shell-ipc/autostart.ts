import { bridge } from "./bridge";

export async function isEnabled(): Promise<boolean> {
  return (await bridge().invoke("plugin:autostart|is_enabled")) === true;
}

export async function enable(): Promise<void> {
  await bridge().invoke("plugin:autostart|enable");
}

export async function disable(): Promise<void> {
  await bridge().invoke("plugin:autostart|disable");
}
