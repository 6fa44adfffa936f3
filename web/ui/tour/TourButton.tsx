export function TourButton({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      title="Product tour"
      aria-label="Product tour"
      onClick={onClick}
      className="fixed bottom-3 left-14 z-50 flex h-8 w-8 items-center justify-center rounded-sharp border border-hair bg-panel font-mono text-[13px] text-muted transition-colors hover:border-gold hover:text-gold"
    >
      ?
    </button>
  );
}
