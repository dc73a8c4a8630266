// The pale boxes that tell how something went (notices, toasts, form messages) share one palette
// per signal, so that a warning looks the same wherever it appears.

export type CalloutTone = "danger" | "warning" | "success" | "info";

export interface CalloutColors {
  background: string;
  border: string;
  text: string;
}

export const calloutColors: Record<CalloutTone, CalloutColors> = {
  danger: { background: "bg-danger-soft", border: "border-danger/20", text: "text-danger-on" },
  warning: { background: "bg-warning-soft", border: "border-warning/20", text: "text-warning-on" },
  success: { background: "bg-success-soft", border: "border-success/20", text: "text-success-on" },
  info: { background: "bg-info-soft", border: "border-info/20", text: "text-info-on" },
};

/** The three classes of a tone as one class string. */
export function calloutClasses(tone: CalloutTone): string {
  const { background, border, text } = calloutColors[tone];
  return `${border} ${background} ${text}`;
}
