import { cva, type VariantProps } from "class-variance-authority";
import { forwardRef, type InputHTMLAttributes } from "react";

import { cn } from "./cn";

const inputVariants = cva(
  "flex h-10 w-full rounded-md border bg-card px-3 py-2 text-sm text-foreground transition-colors placeholder:text-muted-foreground focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-offset-1 disabled:cursor-not-allowed disabled:opacity-50",
  {
    variants: {
      tone: {
        default: "border-input focus-visible:ring-ring",
        success: "border-success focus-visible:ring-success",
        danger: "border-danger focus-visible:ring-danger",
      },
    },
    defaultVariants: { tone: "default" },
  },
);

export interface InputProps extends InputHTMLAttributes<HTMLInputElement>, VariantProps<typeof inputVariants> {}

export const Input = forwardRef<HTMLInputElement, InputProps>(({ className, tone, type = "text", ...props }, ref) => (
  <input ref={ref} type={type} className={cn(inputVariants({ tone }), className)} {...props} />
));
Input.displayName = "Input";
