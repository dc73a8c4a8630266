import { Slot } from "@radix-ui/react-slot";
import { cva, type VariantProps } from "class-variance-authority";
import {
  createContext,
  forwardRef,
  useCallback,
  useContext,
  useEffect,
  useId,
  useMemo,
  useRef,
  useState,
  type ButtonHTMLAttributes,
  type ForwardedRef,
  type HTMLAttributes,
  type ReactNode,
  type RefObject,
} from "react";

import { cn } from "./cn";
import { useOutsidePress } from "./use-outside-press";

interface PopoverState {
  open: boolean;
  setOpen: (open: boolean) => void;
  toggle: () => void;
  contentId: string;
  triggerRef: RefObject<HTMLElement>;
}

const PopoverContext = createContext<PopoverState | null>(null);

function usePopover(): PopoverState {
  const state = useContext(PopoverContext);
  if (!state) throw new Error("Popover components must be used within Popover");
  return state;
}

export interface PopoverProps {
  /** Given, the owner decides when it is open (to close it after a choice, say); else it keeps its own. */
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  className?: string;
  children: ReactNode;
}

/** A trigger and a panel that opens beside it; the panel is placed against this box. */
export function Popover({ open: controlled, onOpenChange, className, children }: PopoverProps) {
  const [own, setOwn] = useState(false);
  const open = controlled ?? own;
  const triggerRef = useRef<HTMLElement>(null);
  const contentId = useId();

  const latest = useRef({ open, onOpenChange });
  latest.current = { open, onOpenChange };
  const setOpen = useCallback((next: boolean) => {
    if (next === latest.current.open) return;
    setOwn(next);
    latest.current.onOpenChange?.(next);
  }, []);
  const toggle = useCallback(() => setOpen(!latest.current.open), [setOpen]);

  const state = useMemo(() => ({ open, setOpen, toggle, contentId, triggerRef }), [open, setOpen, toggle, contentId]);
  return (
    <PopoverContext.Provider value={state}>
      <div className={cn("relative inline-flex", className)}>{children}</div>
    </PopoverContext.Provider>
  );
}

export interface PopoverTriggerProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  /** Lends the toggling to the single child (a Button, say) instead of drawing a button of its own. */
  asChild?: boolean;
}

export const PopoverTrigger = forwardRef<HTMLButtonElement, PopoverTriggerProps>(
  ({ asChild = false, onClick, type, ...props }, forwardedRef) => {
    const { open, toggle, contentId, triggerRef } = usePopover();
    const Component = asChild ? Slot : "button";
    return (
      <Component
        ref={(node: HTMLButtonElement | null) => setRefs(node, triggerRef, forwardedRef)}
        type={asChild ? undefined : (type ?? "button")}
        aria-haspopup="dialog"
        aria-expanded={open}
        aria-controls={open ? contentId : undefined}
        onClick={(event) => {
          onClick?.(event);
          if (!event.defaultPrevented) toggle();
        }}
        {...props}
      />
    );
  },
);
PopoverTrigger.displayName = "PopoverTrigger";

const contentVariants = cva(
  "absolute z-50 w-72 rounded-md border bg-popover p-4 text-popover-foreground shadow-md outline-none animate-fade-in",
  {
    variants: {
      side: {
        top: "bottom-full mb-2",
        bottom: "top-full mt-2",
        left: "right-full mr-2",
        right: "left-full ml-2",
      },
      align: { start: "", center: "", end: "" },
    },
    compoundVariants: [
      { side: ["top", "bottom"], align: "start", className: "left-0" },
      { side: ["top", "bottom"], align: "center", className: "left-1/2 -translate-x-1/2" },
      { side: ["top", "bottom"], align: "end", className: "right-0" },
      { side: ["left", "right"], align: "start", className: "top-0" },
      { side: ["left", "right"], align: "center", className: "top-1/2 -translate-y-1/2" },
      { side: ["left", "right"], align: "end", className: "bottom-0" },
    ],
    defaultVariants: { side: "bottom", align: "center" },
  },
);

export interface PopoverContentProps extends HTMLAttributes<HTMLDivElement>, VariantProps<typeof contentVariants> {}

/** The panel; it exists only while open and closes on a press outside it and its trigger, or Escape. */
export const PopoverContent = forwardRef<HTMLDivElement, PopoverContentProps>((props, forwardedRef) => {
  const { open } = usePopover();
  if (!open) return null;
  return <OpenContent {...props} forwardedRef={forwardedRef} />;
});
PopoverContent.displayName = "PopoverContent";

function OpenContent({
  side,
  align,
  className,
  forwardedRef,
  ...props
}: PopoverContentProps & { forwardedRef: ForwardedRef<HTMLDivElement> }) {
  const { setOpen, contentId, triggerRef } = usePopover();
  // The trigger counts as inside: its own click toggles, and must not be undone by this press.
  const ref = useOutsidePress<HTMLDivElement>(true, () => setOpen(false), triggerRef);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      setOpen(false);
      // Back to where the user was, so the keyboard is not left on a panel that no longer exists.
      triggerRef.current?.focus();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [setOpen, triggerRef]);

  return (
    <div
      ref={(node) => setRefs(node, ref, forwardedRef)}
      id={contentId}
      role="dialog"
      data-side={side ?? "bottom"}
      data-align={align ?? "center"}
      className={cn(contentVariants({ side, align }), className)}
      {...props}
    />
  );
}

// The element is needed here (for outside presses and focus) and by the caller's own ref.
function setRefs<T extends HTMLElement>(node: T | null, own: RefObject<HTMLElement | null>, theirs: ForwardedRef<T>) {
  (own as { current: HTMLElement | null }).current = node;
  if (typeof theirs === "function") theirs(node);
  else if (theirs) theirs.current = node;
}
