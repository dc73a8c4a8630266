// What other features take from account/: they import it from here, never from its files.
export { answerMsg, errorMessage } from "./failure-text";
export { MyAccountsDialog } from "./panel/my-accounts-dialog";
export { pickSelection } from "./panel/panel-figures";
export { EMAIL_FORM } from "./register-rules";
export { useCountdown } from "./use-countdown";
