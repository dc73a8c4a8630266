// The blogger a pasted text names: a profile link, or a bare user id of 24 hexadecimal digits.
const PROFILE_PATH = /\/user\/profile\/([A-Za-z0-9]{12,})/;
const BARE_ID = /^[0-9a-f]{24}$/i;

/** The user id in a profile link or a bare id; null for anything else. */
export function profileLinkUserId(input: string): string | null {
  const text = input.trim();
  const linked = PROFILE_PATH.exec(text)?.[1];
  if (linked) return linked;
  return BARE_ID.test(text) ? text : null;
}
