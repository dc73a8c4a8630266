export function BloggerDetail() {
  return null;
}
