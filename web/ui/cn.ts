import { clsx, type ClassValue } from "clsx";
import { extendTailwindMerge } from "tailwind-merge";

// The style sheet's own shadow (shadow-flat) is a shadow like shadow-sm: the later one wins.
const merge = extendTailwindMerge({ extend: { theme: { shadow: ["flat"] } } });

/** Joins class names; where two Tailwind classes set the same property, the later one wins. */
export function cn(...inputs: ClassValue[]): string {
  return merge(clsx(inputs));
}
