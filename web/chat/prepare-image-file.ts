// Makes a picked picture fit for the chat: pictures over 10 MiB are refused, those over 5 MiB are
// redrawn smaller as JPEG until they fit in 2 MiB, the rest go as they are.
const MIB = 1024 * 1024;
const REFUSE_ABOVE_MIB = 10;
const COMPRESS_ABOVE_MIB = 5;
const TARGET_BYTES = 2 * MIB;
// Qualities in tenths: 0.9 down to 0.1.
const FIRST_QUALITY_TENTHS = 9;
const LAST_QUALITY_TENTHS = 1;

export interface LoadedImage {
  width: number;
  height: number;
  source: CanvasImageSource;
}

// How a picture is read and drawn again; the browser's canvas by default, a stand-in in tests.
export interface ImageRedraw {
  load(file: File): Promise<LoadedImage>;
  encodeJpeg(image: LoadedImage, width: number, height: number, quality: number): Promise<Blob>;
}

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(new Error("文件读取失败"));
    reader.readAsDataURL(file);
  });
}

function loadPicture(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const picture = new Image();
    picture.onload = () => resolve(picture);
    picture.onerror = () => reject(new Error("图片加载失败"));
    picture.src = src;
  });
}

export const canvasRedraw: ImageRedraw = {
  async load(file) {
    const picture = await loadPicture(await readAsDataUrl(file));
    return { width: picture.naturalWidth, height: picture.naturalHeight, source: picture };
  },
  encodeJpeg(image, width, height, quality) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext("2d");
    if (!context) return Promise.reject(new Error("无法创建 canvas context"));
    context.drawImage(image.source, 0, 0, width, height);
    return new Promise((resolve, reject) => {
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("压缩失败"))), "image/jpeg", quality);
    });
  },
};

// Rejects with an Error whose message is the text to show.
export async function prepareImageFile(file: File, redraw: ImageRedraw = canvasRedraw): Promise<File> {
  const sizeMib = file.size / MIB;
  if (sizeMib > REFUSE_ABOVE_MIB) throw new Error("文件不能大于10MB");
  if (sizeMib <= COMPRESS_ABOVE_MIB) return file;

  const image = await redraw.load(file);
  const scale = Math.sqrt(TARGET_BYTES / file.size);
  // A very long, thin picture would round a side down to nothing, which no canvas can encode.
  const width = Math.max(1, Math.floor(image.width * scale));
  const height = Math.max(1, Math.floor(image.height * scale));
  let tenths = FIRST_QUALITY_TENTHS;
  let encoded = await redraw.encodeJpeg(image, width, height, tenths / 10);
  while (encoded.size > TARGET_BYTES && tenths > LAST_QUALITY_TENTHS) {
    tenths -= 1;
    encoded = await redraw.encodeJpeg(image, width, height, tenths / 10);
  }
  return new File([encoded], file.name, { type: "image/jpeg" });
}
