// A post the agent is about to publish, drawn as it will look on a phone.
import { Heart, MessageCircle, Star } from "lucide-react";

type Fields = Record<string, unknown>;

const imageAddress = (image: unknown): string | undefined =>
  typeof image === "string" ? image : typeof image === "object" && image !== null && typeof (image as Fields).url === "string" ? ((image as Fields).url as string) : undefined;

const text = (value: unknown) => (typeof value === "string" ? value : "");

export function SocialPostPreview({ post }: { post: Fields }) {
  const images = Array.isArray(post.images) ? post.images.map(imageAddress).filter((url): url is string => !!url) : [];
  const tags = Array.isArray(post.tags) ? post.tags.filter((tag): tag is string => typeof tag === "string" && tag !== "") : [];
  const account = text(post.accountName) || "未绑定";
  return (
    <div className="flex flex-wrap items-start gap-4">
      <div className="w-64 shrink-0 overflow-hidden rounded-[1.5rem] border-4 border-foreground/80 bg-card shadow-md">
        <div className="relative aspect-[3/4] bg-muted">
          {images[0] && <img src={images[0]} alt={text(post.title)} className="size-full object-cover" />}
          {images.length > 0 && (
            <div className="absolute bottom-2 left-0 right-0 flex justify-center gap-1">
              {images.map((url, index) => (
                <span key={url + index} className={index === 0 ? "size-1.5 rounded-full bg-white" : "size-1.5 rounded-full bg-white/50"} />
              ))}
            </div>
          )}
        </div>
        <div className="flex flex-col gap-1.5 p-3 text-xs">
          <div className="text-sm font-semibold">{text(post.title)}</div>
          <p className="line-clamp-6 whitespace-pre-wrap text-foreground/80">{text(post.content)}</p>
          {tags.length > 0 && <div className="text-info">{tags.map((tag) => `#${tag}`).join(" ")}</div>}
          <div className="text-muted-foreground">05-20</div>
          <div className="flex items-center gap-2 border-t pt-2 text-muted-foreground">
            <span className="flex-1 rounded-full bg-muted px-2 py-1">说点什么...</span>
            <Heart className="size-3.5" aria-hidden />
            <Star className="size-3.5" aria-hidden />
            <MessageCircle className="size-3.5" aria-hidden />
          </div>
        </div>
      </div>
      <div className="flex min-w-48 flex-1 flex-col gap-2 text-sm">
        <div className="font-semibold">即将发布</div>
        <p className="text-muted-foreground">请确认文案和图片无误，发布后将同步至小红书平台。</p>
        {/* Publishing goes through the agent's own tool call; the preview has nothing to send. */}
        <div className="flex gap-2">
          <button type="button" disabled className="rounded-md bg-danger px-3 py-1.5 text-xs font-medium text-white disabled:opacity-60">
            确认并发布
          </button>
          <button type="button" disabled className="rounded-md border px-3 py-1.5 text-xs disabled:opacity-60">
            编辑内容
          </button>
        </div>
        <div className="text-xs text-muted-foreground">{"发布账号: " + account}</div>
      </div>
    </div>
  );
}
