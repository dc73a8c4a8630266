export { answerMsg, errorMessage } from "./failure-text";
export { MyAccountsDialog } from "./panel/my-accounts-dialog";
export { pickSelection } from "./panel/panel-figures";
export { EMAIL_FORM } from "./register-rules";
export { useCountdown } from "./use-countdown";
