// How long ago something happened, as the immersive pane and its launcher write it: the media
// picker's wording ("刚刚", "{n} 分钟前", "{n} 小时前", "{n} 天前").
export { ageText } from "../../chat";

export const DAY = 24 * 60 * 60_000;
