import { Button } from "../ui/button";
import { FormMessage } from "../ui/form-message";

export interface FormSubmitProps {
  /** How the last try failed; nothing is shown while empty. */
  error: string;
  success?: string;
  busy: boolean;
  label: string;
  busyLabel: string;
}

/** The end of a guest page's form: how the last try went, and the button that sends the form. */
export function FormSubmit({ error, success, busy, label, busyLabel }: FormSubmitProps) {
  return (
    <>
      {error && <FormMessage>{error}</FormMessage>}
      {success && <FormMessage tone="success">{success}</FormMessage>}

      <Button type="submit" size="lg" className="w-full" disabled={busy}>
        {busy ? busyLabel : label}
      </Button>
    </>
  );
}
