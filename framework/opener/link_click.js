// Added to every page: a left click on a link that would open a new window (target "_blank",
// or Ctrl or Shift held) is handed to the opener instead, for the schemes the desktop opens.
(() => {
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  const baseTarget = () => document.querySelector('base[target]')?.getAttribute('target') ?? '';
  addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    const link = event.composedPath().find(
        (node) => node instanceof Element && node.matches('a[href], area[href]'));
    if (!link) return;
    const target = link.getAttribute('target') ?? baseTarget();
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    window.brmDesktop.invoke('plugin:opener|open_url', {url: url.href}).catch(() => {});
  });
})();
