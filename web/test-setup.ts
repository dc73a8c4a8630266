// Every test file: the limits of testing-library's waits (findBy…, waitFor) only catch a hang. Its
// one-second default does not fit a small, busy machine, where a lazily loaded page's first mount
// alone can take longer.
import { configure } from "@testing-library/dom";

configure({ asyncUtilTimeout: 20_000 });
