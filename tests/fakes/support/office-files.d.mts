type ZipConstructor = new () => unknown;
export function tinyDocx(paragraphs: string[], type?: "nodebuffer", zip?: ZipConstructor): Promise<Buffer>;
export function tinyDocx(paragraphs: string[], type: "base64", zip?: ZipConstructor): Promise<string>;
