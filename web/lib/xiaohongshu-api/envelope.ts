// The two answer styles of the service: {code: 0, data, message} and {success: true, data, message}
// (some success-style answers carry fields such as `total` or `id` beside them).
export interface Envelope<T = unknown> {
  code?: number;
  success?: boolean;
  data?: T;
  message?: string;
  [field: string]: unknown;
}

export const codeOk = (envelope: Envelope) => envelope.code === 0;

export const successOk = (envelope: Envelope) => Boolean(envelope.success);

export const eitherOk = (envelope: Envelope) => envelope.success === true || envelope.code === 0;

export const successOrCodeOk = (envelope: Envelope) => Boolean(envelope.success) || envelope.code === 0;

export const listOr = <T>(value: unknown, fallback: T[] = []): T[] => (Array.isArray(value) ? (value as T[]) : fallback);

// The fields of `data` that a wrapper reads, or an empty record when `data` is missing.
export const fieldsOf = (envelope: Envelope): Record<string, unknown> =>
  envelope.data !== null && typeof envelope.data === "object" ? (envelope.data as Record<string, unknown>) : {};

// Every path segment built from data goes through here, so that an id such as "1/../2" stays one
// segment and never names another resource.
export const segment = (value: string | number) => encodeURIComponent(String(value));
