// The source picture decoded for drawing on canvases that are exported afterwards. A remote
// storage host may not allow the app's origin, so the bytes are read through `routedFetch` (the
// shell's HTTP service for remote hosts; local services keep the web view's own, CORS-checked
// fetch) and the picture is decoded from a blob address of our own: the canvas stays untainted.
// The decoded picture has its EXIF orientation applied, as the screen shows it.
import { routedFetch } from "../../lib/routed-fetch";

export const SOURCE_LOAD_FAILED = "源图加载失败, 可能 COS CORS 没配";

export interface EditSource {
  image: HTMLImageElement;
  width: number;
  height: number;
  release(): void;
}

// Pictures the page holds already need no request.
const isInPage = (url: string) => /^(data|blob):/i.test(url);

async function decode(src: string): Promise<HTMLImageElement> {
  const image = new Image();
  image.decoding = "async";
  image.src = src;
  await image.decode();
  return image;
}

export async function loadEditSource(url: string): Promise<EditSource> {
  let objectUrl: string | null = null;
  const release = () => {
    if (objectUrl) URL.revokeObjectURL(objectUrl);
    objectUrl = null;
  };
  try {
    let src = url;
    if (!isInPage(url)) {
      const response = await routedFetch(url);
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      objectUrl = URL.createObjectURL(await response.blob());
      src = objectUrl;
    }
    const image = await decode(src);
    if (image.naturalWidth === 0 || image.naturalHeight === 0) throw new Error("empty picture");
    return { image, width: image.naturalWidth, height: image.naturalHeight, release };
  } catch (cause) {
    release();
    throw new Error(SOURCE_LOAD_FAILED, { cause });
  }
}
