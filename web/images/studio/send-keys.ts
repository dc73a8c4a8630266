// The keys that send from a text field, as the user's platform writes them.
function isApple(): boolean {
  if (typeof navigator === "undefined") return false;
  return /Mac|iPhone|iPad|iPod/i.test(navigator.platform || navigator.userAgent);
}

export const sendKeysText = () => (isApple() ? "⌘↵" : "Ctrl+↵");
