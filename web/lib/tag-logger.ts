// The page's small console logger: every line starts with its module's tag in brackets.
export interface TagLogger {
  info(message: string, data?: unknown): void;
  warn(message: string, data?: unknown): void;
  error(message: string, data?: unknown): void;
  debug(message: string, data?: unknown): void;
}

export function createTagLogger(tag: string): TagLogger {
  const prefix = `[${tag}]`;
  return {
    info: (message, data) => console.log(prefix, message, data ?? ""),
    warn: (message, data) => console.warn(prefix, message, data ?? ""),
    error: (message, data) => console.error(prefix, message, data ?? ""),
    debug: (message, data) => console.debug(prefix, message, data ?? ""),
  };
}
