import { forwardRef, type InputHTMLAttributes } from "react";

export interface ImageFileInputProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "type" | "accept" | "multiple" | "hidden" | "onChange"> {
  /** The files chosen, when there are any. */
  onFiles: (files: File[]) => void;
}

// A hidden chooser of one or more pictures, opened by clicking it through its ref. The choice is
// forgotten once handed over, so that choosing the same file again is a change too.
export const ImageFileInput = forwardRef<HTMLInputElement, ImageFileInputProps>(({ onFiles, ...props }, ref) => (
  <input
    ref={ref}
    type="file"
    accept="image/*"
    multiple
    hidden
    {...props}
    onChange={(event) => {
      const files = [...(event.target.files ?? [])];
      event.target.value = "";
      if (files.length > 0) onFiles(files);
    }}
  />
));
ImageFileInput.displayName = "ImageFileInput";
