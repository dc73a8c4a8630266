const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

// `length` characters of 0-9 and a-z; `random` answers in [0, 1) like Math.random.
export function randomBase36(length: number, random: () => number = Math.random): string {
  let text = "";
  for (let i = 0; i < length; i++) text += BASE36[Math.floor(random() * 36) % 36];
  return text;
}
