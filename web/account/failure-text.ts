// What a failed cloud call has to say for itself. The client rejects with the transport's error
// (its answer under `response.data`), with an Error carrying the answer's message (codes 500 and
// 601, a repeated submit), or with a plain text.

interface TransportFailure {
  isAxiosError?: boolean;
  response?: { data?: { message?: unknown; msg?: unknown } };
}

function nonEmptyText(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

function answerOf(error: unknown) {
  return typeof error === "object" && error !== null ? (error as TransportFailure).response?.data : undefined;
}

/** The service's own message: from the answer a transport error carries, or from the client's Error. */
export function answerMessage(error: unknown): string | undefined {
  const fromAnswer = nonEmptyText(answerOf(error)?.message);
  if (fromAnswer) return fromAnswer;
  // A transport error's own message ("Network Error", "Request failed with status code 502")
  // is not the service speaking.
  if (error instanceof Error && !(error as TransportFailure).isAxiosError) return nonEmptyText(error.message);
  return undefined;
}

/** The answer's `msg`, which some endpoints use instead of `message`. */
export function answerMsg(error: unknown): string | undefined {
  return nonEmptyText(answerOf(error)?.msg);
}

export function errorMessage(error: unknown): string | undefined {
  return error instanceof Error ? nonEmptyText(error.message) : undefined;
}

export function rejectionText(error: unknown): string | undefined {
  return nonEmptyText(error);
}
