import { QueryClientProvider } from "@tanstack/react-query";
import { createRoot } from "react-dom/client";
import { followProgram } from "./api/live";
import { queryClient } from "./api/queryClient";
import { App } from "./shell/App";
import { restoreTheme } from "./shell/theme";
import "./styles.css";

restoreTheme();
followProgram();

createRoot(document.getElementById("root")!).render(
  <QueryClientProvider client={queryClient}>
    <App />
  </QueryClientProvider>,
);
