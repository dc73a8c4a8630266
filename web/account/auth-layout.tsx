import type { ReactNode } from "react";

import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "../ui/card";
import { BrandIllustration } from "./brand-illustration";

export interface AuthLayoutProps {
  /** The brand panel's line under the product's name. */
  tagline: string;
  title: string;
  subtitle: string;
  children: ReactNode;
  /** The line under the form ("还没有账号？ 免费注册" and the like). */
  footer: ReactNode;
}

/** The frame the three guest pages share: the brand panel on wide windows, the form card beside it. */
export function AuthLayout({ tagline, title, subtitle, children, footer }: AuthLayoutProps) {
  return (
    <div className="flex h-full w-full bg-background">
      <aside className="relative hidden w-1/2 flex-col overflow-hidden bg-gradient-to-br from-[#fff3ec] via-background to-[#eef4fb] p-10 lg:flex">
        <div className="flex items-center gap-2 text-lg font-semibold">
          <span aria-hidden className="text-2xl">
            🛍️
          </span>
          <span>Tolvane</span>
        </div>
        <div className="flex flex-1 items-center justify-center">
          <BrandIllustration />
        </div>
        <div className="max-w-md">
          <h1 className="text-3xl font-bold tracking-tight">Marnefo</h1>
          <p className="mt-3 text-base leading-relaxed text-muted-foreground">{tagline}</p>
        </div>
      </aside>

      <main className="flex flex-1 justify-center overflow-y-auto px-6 py-10">
        <div className="my-auto flex w-full max-w-md flex-col gap-6">
          <Card className="shadow-md">
            <CardHeader className="pb-4">
              <CardTitle>{title}</CardTitle>
              <CardDescription>{subtitle}</CardDescription>
            </CardHeader>
            <CardContent>{children}</CardContent>
          </Card>
          <p className="text-center text-sm text-muted-foreground">{footer}</p>
        </div>
      </main>
    </div>
  );
}
