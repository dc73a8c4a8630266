export function BloggerMatrix() {
  return null;
}
