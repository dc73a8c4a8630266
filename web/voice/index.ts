export { useVoiceInput } from "./use-voice-input";
