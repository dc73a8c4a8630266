import { useCallback, useEffect, useRef, useState } from "react";

import { getCaptchaImage } from "../lib/cloud/api";

export interface Captcha {
  /** The picture's source as the service sends it (a data URL); empty until one has loaded. */
  image: string;
  uuid: string;
  refresh: () => void;
}

/** A captcha that loads whenever `active` turns true and again on every refresh. */
export function useCaptcha(active: boolean): Captcha {
  const [captcha, setCaptcha] = useState({ image: "", uuid: "" });
  // Only the newest request may set the picture: a slow answer must not replace a newer one.
  const latest = useRef(0);

  const refresh = useCallback(() => {
    const request = ++latest.current;
    getCaptchaImage().then(
      (answer) => {
        if (request !== latest.current) return;
        setCaptcha({ image: answer.data?.img ?? "", uuid: answer.data?.uuid ?? "" });
      },
      (error: unknown) => console.error("获取验证码失败:", error instanceof Error ? error.message : error),
    );
  }, []);

  useEffect(() => {
    if (active) refresh();
    return () => {
      // eslint-disable-next-line react-hooks/exhaustive-deps -- a request counter, not a node: the cleanup moves on whatever count it holds then
      latest.current++;
    };
  }, [active, refresh]);

  return { ...captcha, refresh };
}
