// How a call leaves the script world its invoke function runs in. The page's message handler
// lives in a private world, which no frame's own scripts can reach: the engine copies whatever
// is posted to a handler for the program before the program can refuse it, and a frame's large
// post would stall the program. So the page's invoke function hands each call to a relay in the
// private world of the same top-level document, through DOM events on a node that only the two
// of them hold (an event's detail is copied between worlds, strings whole).
(() => {
  const offered = 'brm-invoke-offer';
  const asked = 'brm-invoke-ask';
  const taken = 'brm-invoke-taken';
  const called = 'brm-invoke-call';
  const answered = 'brm-invoke-answer';

  // Straight to a message handler of this world; the launch's invoke token stays in here.
  const post = (handlerName, token) => {
    const handler = window.webkit.messageHandlers[handlerName];
    const postMessage = handler.postMessage.bind(handler);
    return (command, raw, payload) => postMessage({token, command, raw, payload});
  };

  // In the private world. The node is handed over at document start, before any page script
  // runs, whichever of the two scripts the engine runs first; it is in the document only for
  // the offer's way up to it.
  const relay = (handlerName, token) => {
    const send = post(handlerName, token);
    const port = document.createComment('');
    const offer = () => {
      document.appendChild(port);
      port.dispatchEvent(new Event(offered, {bubbles: true}));
      port.remove();
    };
    port.addEventListener(called, ({detail: {id, command, raw, payload}}) => {
      // The reply to a call the program drops resolves empty, and is handed on so.
      send(command, raw, payload)
          .then((reply) => ({id, reply}), (error) => ({id, error: String(error)}))
          .then((detail) => port.dispatchEvent(new CustomEvent(answered, {detail})));
    });
    port.addEventListener(taken, () => document.removeEventListener(asked, offer), {once: true});
    document.addEventListener(asked, offer);
    offer();
  };

  // In the page's world: the invoke function's send. What it keeps of the page's built-ins is
  // taken at document start, so a page's replacements never see the node.
  const client = () => {
    const dispatch = EventTarget.prototype.dispatchEvent;
    const Call = CustomEvent;
    const pending = new Map();
    let nextCall = 1;
    let port = null;
    const take = (event) => {
      document.removeEventListener(offered, take);
      port = event.target;
      port.addEventListener(answered, ({detail: {id, reply, error}}) => {
        const settle = pending.get(id);
        pending.delete(id);
        if (error === undefined) {
          settle?.resolve(reply);
        } else {
          settle?.reject(error);
        }
      });
      dispatch.call(port, new Event(taken));
    };
    document.addEventListener(offered, take);
    document.dispatchEvent(new Event(asked));
    // A relay that never came rejects the call rather than throwing at the caller.
    const send = (command, raw, payload) => new Promise((resolve, reject) => {
      const id = nextCall++;
      pending.set(id, {resolve, reject});
      dispatch.call(port, new Call(called, {detail: {id, command, raw, payload}}));
    });
    return send;
  };

  return {post, relay, client};
})()
