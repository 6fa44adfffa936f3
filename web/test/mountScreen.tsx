import { StrictMode, createElement, type ComponentType } from 'react';
import { createRoot } from 'react-dom/client';
import '../ui/styles.css';

// Screens mount as the page mounts them: under StrictMode, so double effects show up in tests.
window.mountScreen = (component, props = {}) => {
  const root = createRoot(document.getElementById('root')!);
  root.render(<StrictMode>{createElement(component as ComponentType<object>, props)}</StrictMode>);
  return () => root.unmount();
};
