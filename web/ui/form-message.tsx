import { cva, type VariantProps } from "class-variance-authority";
import { AlertCircle, CheckCircle2 } from "lucide-react";
import type { HTMLAttributes } from "react";

import { calloutClasses } from "./callout";
import { cn } from "./cn";

const formMessageVariants = cva("flex items-start gap-2 rounded-md border px-3 py-2 text-sm", {
  variants: {
    tone: {
      error: calloutClasses("danger"),
      success: calloutClasses("success"),
    },
  },
  defaultVariants: { tone: "error" },
});

export interface FormMessageProps extends HTMLAttributes<HTMLDivElement>, VariantProps<typeof formMessageVariants> {}

/** The one line above a form's submit button that tells how the last attempt went. */
export function FormMessage({ tone, className, children, ...props }: FormMessageProps) {
  const Icon = tone === "success" ? CheckCircle2 : AlertCircle;
  return (
    <div role={tone === "success" ? "status" : "alert"} className={cn(formMessageVariants({ tone }), className)} {...props}>
      <Icon className="mt-0.5 size-4 shrink-0" aria-hidden />
      <span>{children}</span>
    </div>
  );
}
