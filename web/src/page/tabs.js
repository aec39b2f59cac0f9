// Tabs as the WAI-ARIA tabs pattern has them: one tab stop for the whole list, the arrow keys
// (and Home, End) move between tabs and show each one's panel, a click shows it too.
export function tabs(list) {
  const all = [...list.querySelectorAll('[role="tab"]')];
  const select = (chosen) => {
    for (const tab of all) {
      const selected = tab === chosen;
      tab.setAttribute("aria-selected", String(selected));
      tab.tabIndex = selected ? 0 : -1;
      document.getElementById(tab.getAttribute("aria-controls")).hidden = !selected;
    }
    chosen.focus();
  };
  const KEYS = {
    ArrowRight: (i) => (i + 1) % all.length,
    ArrowLeft: (i) => (i - 1 + all.length) % all.length,
    Home: () => 0,
    End: () => all.length - 1,
  };
  list.addEventListener("click", (event) => {
    const tab = event.target.closest('[role="tab"]');
    if (tab) select(tab);
  });
  list.addEventListener("keydown", (event) => {
    const to = KEYS[event.key];
    const at = all.indexOf(event.target.closest('[role="tab"]'));
    if (!to || at < 0 || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    select(all[to(at)]);
  });
}
