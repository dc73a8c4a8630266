export declare function scrollStep(area: HTMLElement, direction: number, step: number): number;
