import tailwindcss from "@tailwindcss/vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

export default defineConfig({
  base: "./",
  plugins: [react(), tailwindcss()],
  resolve: { alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) } },
  // The program embeds one script and one style sheet, so fonts travel inside the style sheet.
  build: {
    target: ["chrome111", "safari16.4"],
    assetsInlineLimit: () => true,
    cssCodeSplit: false,
    modulePreload: false,
    chunkSizeWarningLimit: 2000,
    reportCompressedSize: false,
  },
  // `BV_API=http://127.0.0.1:<port> npm run dev` works on the interface against a running program.
  server: { proxy: process.env.BV_API ? { "/api/": process.env.BV_API } : {} },
  test: { environment: "jsdom", setupFiles: "src/testing/setup.ts", testTimeout: 60_000 },
});
