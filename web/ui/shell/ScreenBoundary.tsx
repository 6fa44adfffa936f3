import { Component, type ErrorInfo, type ReactNode } from 'react';

interface ScreenBoundaryProps {
  /** What the screen shows in its own place when it fails. */
  failedText: string;
  /** A new value gives the screen a fresh start after a failure. */
  resetKey?: unknown;
  children: ReactNode;
}

interface ScreenBoundaryState {
  failed: boolean;
  keyAtFailure?: unknown;
}

// A class: React catches render errors only in class components.
/** Keeps an error inside one screen: the screen says so and the rest of the page carries on. */
export class ScreenBoundary extends Component<ScreenBoundaryProps, ScreenBoundaryState> {
  state: ScreenBoundaryState = { failed: false };

  static getDerivedStateFromError(): Partial<ScreenBoundaryState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(props: ScreenBoundaryProps, state: ScreenBoundaryState): Partial<ScreenBoundaryState> | null {
    if (!state.failed) return { keyAtFailure: props.resetKey };
    return Object.is(props.resetKey, state.keyAtFailure) ? null : { failed: false, keyAtFailure: props.resetKey };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('screen failed:', error, info.componentStack);
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div
        role="alert"
        className="mx-auto mt-3 max-w-[1024px] rounded-sharp border border-hair bg-panel2 px-3 py-2 font-mono text-[11px] text-muted"
      >
        {this.props.failedText}
      </div>
    );
  }
}
