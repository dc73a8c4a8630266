import { Link, type LinkProps } from "react-router";

import { cn } from "../ui/cn";

/** An in-page link set in running text, such as "免费注册" under a form. */
export function TextLink({ className, ...props }: LinkProps) {
  return <Link className={cn("font-medium text-primary underline-offset-4 hover:underline", className)} {...props} />;
}
