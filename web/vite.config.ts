import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// The native side embeds exactly these three files under fixed names,
// so the build must emit one page, one script and one style sheet.
export const scriptName = 'plugin-quorlin-CcCUJxA_.js';
export const styleName = 'plugin-quorlin-CSMDh9yX.css';

export default defineConfig({
  base: './',
  plugins: [react(), tailwindcss()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    cssCodeSplit: false,
    assetsInlineLimit: 100_000_000,
    modulePreload: false,
    rollupOptions: {
      input: 'plugin.html',
      output: {
        entryFileNames: `assets/${scriptName}`,
        chunkFileNames: `assets/${scriptName}`,
        assetFileNames: (info) => ((info.names ?? []).some((n) => n.endsWith('.css')) ? `assets/${styleName}` : 'assets/[name][extname]'),
        inlineDynamicImports: true,
      },
    },
  },
});
