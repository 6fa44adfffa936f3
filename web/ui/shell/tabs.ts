export type TabKey = 'fills' | 'orrest';

export const tabs: readonly { key: TabKey; label: string }[] = [
  { key: 'fills', label: 'Fills' },
  { key: 'orrest', label: 'Orrest Library' },
];
