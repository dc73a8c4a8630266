// Titles made from a topic must fit the platform's limit. A cut lands before a break character
// near the end when there is one, so the title does not stop mid-phrase.
export interface TrimmedTitle {
  trimmed: string;
  wasTrimmed: boolean;
  /** False when no break character was near the limit and the title was cut mid-phrase. */
  cleanCut: boolean;
}

const BREAK = /[，。！？；：、\s—\-,.;:!?]/u;

export function trimTitle(text: string, limit = 20): TrimmedTitle {
  const title = text.trim();
  // By code point, so that a character outside the basic plane is never split in two.
  const characters = Array.from(title);
  if (characters.length <= limit) return { trimmed: title, wasTrimmed: false, cleanCut: true };
  const lowest = Math.max(limit - 5, limit / 2);
  for (let position = limit - 1; position >= lowest; position--) {
    if (BREAK.test(characters[position] ?? "")) {
      return { trimmed: characters.slice(0, position).join("").trimEnd(), wasTrimmed: true, cleanCut: true };
    }
  }
  return { trimmed: characters.slice(0, limit).join(""), wasTrimmed: true, cleanCut: false };
}
