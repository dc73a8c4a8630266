import { lazy, Suspense, type ComponentType } from "react";
import { Navigate, Route, Routes, useLocation } from "react-router";

import { Register } from "../account/register";
import { ResetPassword } from "../account/reset-password";
import { Spinner } from "../ui/spinner";
import { GuestOnly } from "./guards/guest-only";
import { OnboardingGuard } from "./guards/onboarding-guard";
import { RequireAuth } from "./guards/require-auth";
import { IndexRedirect } from "./index-redirect";
import { LoginRoute } from "./login-route";
import { MainLayoutRoute } from "./main-layout-route";

// Relative targets resolve against the parent route; every redirect replaces the history entry.
const redirectTo = (to: string) => <Navigate to={to} replace />;

// A redirect that keeps the query, for old addresses whose parameters still mean the same.
function RedirectWithQuery({ to }: { to: string }) {
  const { search } = useLocation();
  return <Navigate to={`${to}${search}`} replace />;
}

// Pages load on first visit, so that their code stays out of what the window loads at start-up.
function lazyPage(load: () => Promise<ComponentType>) {
  const Page = lazy(async () => ({ default: await load() }));
  return (
    <Suspense
      fallback={
        <div className="flex h-full items-center justify-center">
          <Spinner size="lg" />
        </div>
      }
    >
      <Page />
    </Suspense>
  );
}

const createLayout = lazyPage(async () => (await import("../pages/create/create-layout")).CreateLayout);
const chatPage = lazyPage(async () => (await import("../pages/chat/chat-page")).ChatPage);
const memoryPage = lazyPage(async () => (await import("../memory/memory-page")).MemoryPage);
const draftsTabPage = lazyPage(async () => (await import("../pages/create/drafts-tab-page")).DraftsTabPage);
const pendingDraftsPage = lazyPage(async () => (await import("../ops/pending-drafts/pending-drafts-page")).PendingDraftsPage);
const todayWorkbenchPage = lazyPage(async () => (await import("../dashboard/today/today-workbench")).TodayWorkbench);
const bloggerDiscoveryPage = lazyPage(async () => (await import("../research/bloggers/blogger-discovery")).BloggerDiscovery);
const onboardingPage = lazyPage(async () => (await import("../onboarding/onboarding-profile")).OnboardingProfile);
const researchLayout = lazyPage(async () => (await import("../pages/research/research-layout")).ResearchLayout);
const keywordSuggestPage = lazyPage(async () => (await import("../research/keywords/keyword-suggest-tab")).KeywordSuggestTab);
const dashboardLayout = lazyPage(async () => (await import("../pages/dashboard/dashboard-layout")).DashboardLayout);
const myNotesPage = lazyPage(async () => (await import("../dashboard/notes/my-notes-tab")).MyNotesTab);
const trackReportPage = lazyPage(async () => (await import("../research/report/track-report-page")).TrackReportRoute);
const bloggerListPage = lazyPage(async () => (await import("../dashboard/bloggers/library/blogger-list-tab")).BloggerListTab);
const bloggerDetailPage = lazyPage(async () => (await import("../dashboard/bloggers/detail/blogger-detail")).BloggerDetail);
const bloggerMatrixPage = lazyPage(async () => (await import("../dashboard/bloggers/matrix/blogger-matrix")).BloggerMatrix);
const opsLayout = lazyPage(async () => (await import("../pages/ops/ops-layout")).OpsLayout);
const libraryPage = lazyPage(async () => (await import("../ops/library/library-page")).LibraryPage);
const settingsPage = lazyPage(async () => (await import("../settings/settings-page")).Settings);

export function AppRoutes() {
  return (
    <Routes>
      <Route
        path="/login"
        element={
          <GuestOnly>
            <LoginRoute />
          </GuestOnly>
        }
      />
      <Route
        path="/register"
        element={
          <GuestOnly>
            <Register />
          </GuestOnly>
        }
      />
      <Route
        path="/reset-password"
        element={
          <GuestOnly>
            <ResetPassword />
          </GuestOnly>
        }
      />
      <Route path="/onboarding/profile" element={<RequireAuth>{onboardingPage}</RequireAuth>} />

      <Route
        path="/"
        element={
          <RequireAuth>
            <OnboardingGuard>
              <MainLayoutRoute />
            </OnboardingGuard>
          </RequireAuth>
        }
      >
        <Route index element={<IndexRedirect />} />

        <Route path="research" element={researchLayout}>
          <Route index element={redirectTo("keywords")} />
          <Route path="keywords" element={keywordSuggestPage} />
          <Route path="bloggers" element={bloggerDiscoveryPage} />
          <Route path="report" element={trackReportPage} />
          <Route path="competitors" element={redirectTo("/ops/collect")} />
        </Route>

        <Route path="ops" element={opsLayout}>
          <Route index element={redirectTo("library")} />
          <Route path="library" element={libraryPage} />
          <Route path="drafts" element={pendingDraftsPage} />
          {["inspiration", "topics", "collect", "plan"].map((path) => (
            <Route key={path} path={path} element={redirectTo("/ops/library")} />
          ))}
          {["create", "publish", "review"].map((path) => (
            <Route key={path} path={path} element={redirectTo("/ops/drafts")} />
          ))}
        </Route>

        <Route path="dashboard" element={dashboardLayout}>
          <Route index element={redirectTo("notes")} />
          <Route path="today" element={todayWorkbenchPage} />
          <Route path="notes" element={myNotesPage} />
          <Route path="bloggers" element={bloggerListPage} />
          <Route path="bloggers/matrix" element={bloggerMatrixPage} />
          <Route path="bloggers/:userId" element={bloggerDetailPage} />
          <Route path="matrix" element={<RedirectWithQuery to="/dashboard/bloggers/matrix" />} />
        </Route>

        <Route path="settings" element={settingsPage} />
        <Route path="profile" element={memoryPage} />
        <Route path="track" element={redirectTo("/research")} />
        <Route path="discover" element={redirectTo("/ops/collect")} />
        <Route path="discover/*" element={redirectTo("/ops/collect")} />
        <Route path="research/adjust" element={redirectTo("/ops/review")} />

        <Route path="create" element={createLayout}>
          <Route index element={redirectTo("chat")} />
          <Route path="chat" element={chatPage} />
          <Route path="drafts" element={draftsTabPage} />
        </Route>
        <Route path="chat" element={redirectTo("/create/chat")} />
        <Route path="xiaohongshu/*" element={redirectTo("/dashboard")} />
      </Route>

      <Route path="*" element={redirectTo("/")} />
    </Routes>
  );
}
