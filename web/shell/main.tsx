import "./index.css";

// The entry module: the application's root component mounts into #root here once it exists;
// until then the host page's loading picture stays on screen.
