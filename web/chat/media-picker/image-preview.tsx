// A picture shown over the whole window; a press anywhere but on the picture closes it. It is a
// dialog of its own, so that closing it leaves the picker open.
import * as Dialog from "@radix-ui/react-dialog";

export interface ImagePreviewProps {
  url: string | null;
  onClose: () => void;
}

export function ImagePreview({ url, onClose }: ImagePreviewProps) {
  return (
    <Dialog.Root open={url !== null} onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-[1100] bg-black/80" />
        <Dialog.Content
          aria-describedby={undefined}
          onClick={onClose}
          className="fixed inset-0 z-[1101] flex items-center justify-center p-8 focus:outline-none"
        >
          <Dialog.Title className="sr-only">图片预览</Dialog.Title>
          {url !== null && (
            <img
              src={url}
              alt="图片预览"
              onClick={(event) => event.stopPropagation()}
              className="max-h-full max-w-full rounded-lg object-contain shadow-2xl"
            />
          )}
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
