// Runs in an isolated world of the top-level document only, out of the page's reach. A wrong
// guess never lets a top-level navigation past the policy: one that was not announced is still
// decided before the page is replaced, and one announced but cancelled is forgotten at the
// next commit.
(() => {
  const announce = (url) => window.webkit.messageHandlers.brmTopNavigation.postMessage(url);
  const baseTarget = () => document.querySelector('base[target]')?.getAttribute('target') ?? '';
  const targetsThisDocument =
      (target) => ['', '_self', '_top', '_parent'].includes(target.toLowerCase());

  addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    if (event.ctrlKey || event.shiftKey || event.metaKey || event.altKey) return;
    const link = event.composedPath().find(
        (node) => node instanceof Element && node.matches('a[href], area[href]'));
    if (!link || link.hasAttribute('download')) return;
    if (!targetsThisDocument(link.getAttribute('target') ?? baseTarget())) return;
    announce(link.href);
  });

  addEventListener('submit', (event) => {
    if (event.defaultPrevented) return;
    const form = event.target;
    const submitter = event.submitter;
    const attribute = (name) => submitter?.hasAttribute('form' + name) ?
        submitter.getAttribute('form' + name) :
        form.getAttribute(name);
    if (!targetsThisDocument(attribute('target') ?? baseTarget())) return;
    const method = (attribute('method') ?? 'get').toLowerCase();
    if (method === 'dialog') return;
    const action = new URL(attribute('action') || document.URL, document.baseURI);
    if (method !== 'post') {
      action.search = new URLSearchParams(new FormData(form, submitter)).toString();
    }
    announce(action.href);
  });
})();
