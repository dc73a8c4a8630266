// The emoji a role can take as its icon, in the order the picker shows them.
export const ROLE_ICON_EMOJIS: readonly string[] = [
  "🤖", "💻", "🛍️", "📊", "🎨", "📝", "🔧", "🌟",
  "💡", "🚀", "📱", "🎯", "💼", "🎓", "🏆", "⚡",
  "🔥", "✨", "🎭", "🎪", "🎬", "🎮", "🎲", "🎸",
];
