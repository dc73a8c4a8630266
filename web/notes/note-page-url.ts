// The page of a note on the platform's web site, built from data: both parts are encoded.
export function notePageUrl(noteId: string, xsecToken = ""): string {
  const page = `https://www.xiaohongshu.com/explore/${encodeURIComponent(noteId)}`;
  return xsecToken ? `${page}?xsec_token=${encodeURIComponent(xsecToken)}` : page;
}
