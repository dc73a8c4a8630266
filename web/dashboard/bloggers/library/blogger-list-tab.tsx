export function BloggerListTab() {
  return null;
}
