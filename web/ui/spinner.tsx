import { cva, type VariantProps } from "class-variance-authority";
import { Loader2, type LucideProps } from "lucide-react";

import { cn } from "./cn";

const spinnerVariants = cva("animate-spin text-muted-foreground", {
  variants: {
    size: { sm: "size-4", md: "size-5", lg: "size-8" },
  },
  defaultVariants: { size: "sm" },
});

export interface SpinnerProps extends Omit<LucideProps, "size">, VariantProps<typeof spinnerVariants> {}

export function Spinner({ className, size, ...props }: SpinnerProps) {
  return <Loader2 role="status" aria-label="加载中" className={cn(spinnerVariants({ size }), className)} {...props} />;
}
