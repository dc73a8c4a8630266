import { useEffect } from "react";
import { useNavigate } from "react-router";

import { Login } from "../account/login";
import { useUserStore } from "../lib/stores/user-store";

const ignoreSignIn = () => {};

/** The sign-in page, which leaves for home as soon as the store holds a token. */
export function LoginRoute() {
  const token = useUserStore((state) => state.token);
  const navigate = useNavigate();

  useEffect(() => {
    if (token) navigate("/", { replace: true });
  }, [token, navigate]);

  return <Login onLoginSuccess={ignoreSignIn} />;
}
