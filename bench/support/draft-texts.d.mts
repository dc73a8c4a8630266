export declare const TOPICS: readonly string[];
export declare const TITLE_SHAPES: readonly string[];
export declare const SENTENCES: readonly string[];
export declare const T0: number;
