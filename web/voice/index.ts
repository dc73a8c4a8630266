// What other features take from voice/: they import it from here, never from its files.
export { useVoiceInput } from "./use-voice-input";
