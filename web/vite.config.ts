import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// The native side embeds exactly these three files under fixed names,
// so the build must emit one page, one script and one style sheet.
export const scriptName = 'plugin-quorlin-CcCUJxA_.js';
export const styleName = 'plugin-quorlin-CSMDh9yX.css';

// A style sheet ahead of a script holds the script back until the sheet is in, so the page
// finds the fonts the sheet declares when it starts (ui/shell/pageFonts.ts). Vite puts its
// script first.
const styleSheetFirst: Plugin = {
  name: 'quorlin-style-sheet-first',
  apply: 'build',
  transformIndexHtml: {
    order: 'post',
    handler(html) {
      const sheet = /\n\s*<link rel="stylesheet"[^>]*>/.exec(html)?.[0];
      const script = /\n\s*<script type="module"/.exec(html)?.[0];
      if (sheet === undefined || script === undefined) throw new Error('the page has no style sheet or no script');
      return html.replace(sheet, '').replace(script, () => sheet + script);
    },
  },
};

export default defineConfig({
  base: './',
  plugins: [react(), tailwindcss(), styleSheetFirst],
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
