import { Component, type ReactNode } from "react";
import { ErrorState } from "./States";

/** Keeps a fault in one view from taking the whole page, and the other views' edits, with it. */
export class ErrorBoundary extends Component<{ children: ReactNode }, { error: unknown }> {
  state = { error: null };

  static getDerivedStateFromError(error: unknown) {
    return { error };
  }

  render() {
    if (this.state.error === null) return this.props.children;
    return <ErrorState error={this.state.error} onRetry={() => this.setState({ error: null })} />;
  }
}
