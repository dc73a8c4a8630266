// The services' answers of a page benchmark, made before the clock starts: a request whose path
// and query match a pattern is answered that JSON text at once; any other goes out as usual.
export type FetchAnswers = readonly (readonly [RegExp, string])[];

/** Takes over `fetch`; answers the function that sets the answers. */
export function answerFetch(): (answers: FetchAnswers) => void {
  let answers: FetchAnswers = [];
  const realFetch = window.fetch.bind(window);
  window.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
    const address = new URL(input instanceof Request ? input.url : String(input), location.href);
    const path = address.pathname + address.search;
    const answer = answers.find(([pattern]) => pattern.test(path));
    if (answer) return Promise.resolve(new Response(answer[1], { headers: { "Content-Type": "application/json" } }));
    return realFetch(input, init);
  };
  return (next) => {
    answers = next;
  };
}
