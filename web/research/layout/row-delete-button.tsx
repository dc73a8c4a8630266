// The delete button of a row in a research side list: shown while the row is hovered or the
// button has the focus, hidden while the list is locked.
import { Trash2 } from "lucide-react";

export interface RowDeleteButtonProps {
  /** Names what goes, e.g. "删除「露营」". */
  label: string;
  disabled?: boolean;
  onClick: () => void;
}

export function RowDeleteButton({ label, disabled, onClick }: RowDeleteButtonProps) {
  return (
    <button
      type="button"
      aria-label={label}
      disabled={disabled}
      onClick={onClick}
      className="shrink-0 cursor-pointer rounded p-1 text-muted-foreground opacity-0 transition-opacity hover:text-danger focus-visible:opacity-100 group-hover:opacity-100 disabled:hidden"
    >
      <Trash2 className="size-3.5" />
    </button>
  );
}
