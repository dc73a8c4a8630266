// The agent client's own logging: one logger per category, a shared level, and lines of the form
// "<ISO time> <LEVEL> [<category>] <message>" with the data object as a second console argument.
// Loggers are built on first use and cached; `resetLogging` drops the cache and the configuration,
// and the lazy handles that modules keep at load time rebuild their logger on their next call.

export type LogLevel = "debug" | "info" | "warn" | "error" | "silent";
type MessageLevel = Exclude<LogLevel, "silent">;
export type LogData = Record<string, unknown>;

const LEVEL_ORDER: Record<LogLevel, number> = { debug: 0, info: 1, warn: 2, error: 3, silent: 4 };

// Terminal colours for the level name, used only outside a browser.
const COLOURS: Record<MessageLevel, string> = {
  debug: "\u001b[90m",
  info: "\u001b[36m",
  warn: "\u001b[33m",
  error: "\u001b[31m",
};
const RESET_COLOUR = "\u001b[0m";

export interface LoggingConfig {
  level: LogLevel;
}

export interface Logger {
  readonly category: string;
  debug(message: string, data?: LogData): void;
  info(message: string, data?: LogData): void;
  warn(message: string, data?: LogData): void;
  error(message: string | Error, data?: LogData): void;
  enabled(level: MessageLevel): boolean;
}

const DEFAULT_CONFIG: LoggingConfig = { level: "info" };

let config: LoggingConfig = { ...DEFAULT_CONFIG };
const cache = new Map<string, Logger>();
// Raised by every reset, so that lazy handles know their logger is out of date.
let generation = 0;

export function inBrowser(): boolean {
  return typeof window !== "undefined" && typeof document !== "undefined";
}

function hasKeys(data: LogData | undefined): data is LogData {
  if (!data) return false;
  for (const _ in data) return true;
  return false;
}

class CategoryLogger implements Logger {
  constructor(
    readonly category: string,
    private readonly threshold: number,
    private readonly coloured: boolean,
  ) {}

  enabled(level: MessageLevel): boolean {
    return this.threshold <= LEVEL_ORDER[level];
  }

  debug(message: string, data?: LogData): void {
    this.write("debug", message, data);
  }

  info(message: string, data?: LogData): void {
    this.write("info", message, data);
  }

  warn(message: string, data?: LogData): void {
    this.write("warn", message, data);
  }

  error(message: string | Error, data?: LogData): void {
    if (message instanceof Error) {
      this.write("error", message.message, { ...data, stack: message.stack });
    } else {
      this.write("error", message, data);
    }
  }

  private write(level: MessageLevel, message: string, data: LogData | undefined): void {
    if (!this.enabled(level)) return;
    const name = level.toUpperCase().padEnd(5);
    const shown = this.coloured ? `${COLOURS[level]}${name}${RESET_COLOUR}` : name;
    const line = `${new Date().toISOString()} ${shown} [${this.category}] ${message}`;
    if (hasKeys(data)) console[level](line, data);
    else console[level](line);
  }
}

export function configureLogging(changes: Partial<LoggingConfig>): void {
  config = { ...config, ...changes };
  cache.clear();
  generation += 1;
}

export function resetLogging(): void {
  config = { ...DEFAULT_CONFIG };
  cache.clear();
  generation += 1;
}

export function getLogger(category: string): Logger {
  let logger = cache.get(category);
  if (!logger) {
    logger = new CategoryLogger(category, LEVEL_ORDER[config.level], !inBrowser());
    cache.set(category, logger);
  }
  return logger;
}

// A handle that a module can create at load time; the logger behind it is built on first use and
// again after a reset or a configuration change.
export function lazyLogger(category: string): Logger {
  let built: Logger | null = null;
  let builtAt = -1;
  const current = (): Logger => {
    if (built === null || builtAt !== generation) {
      built = getLogger(category);
      builtAt = generation;
    }
    return built;
  };
  return {
    category,
    debug: (message, data) => current().debug(message, data),
    info: (message, data) => current().info(message, data),
    warn: (message, data) => current().warn(message, data),
    error: (message, data) => current().error(message, data),
    enabled: (level) => current().enabled(level),
  };
}
