/// <reference types="vite/client" />

interface ImportMetaEnv {
  /** The catalogue server's root address the build was made for (ends in "/"). */
  readonly VITE_ORREST_API_ROOT?: string;
}
