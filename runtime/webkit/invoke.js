// The page's way to reach the program, defined at the start of every top-level document (and
// again, apart, for the components' own scripts). Called with the function that carries a call
// to the program, `send(command, raw, payload)`, which resolves with the program's reply (see
// invoke_relay.js), and the largest raw body a call may carry.
((send, maxBody) => {
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const callbacks = new Map();
  let nextCallback = 1;

  const asBytes = (value) => {
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    if (ArrayBuffer.isView(value)) {
      return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    }
    return null;
  };

  // Raw bytes travel as base64 text: the engine copies a string to the program whole, but
  // rebuilds a typed array element by element, which costs seconds and gigabytes per MiB.
  const toBase64 = Uint8Array.prototype.toBase64;
  const encode = (bytes) => {
    if (toBase64) return toBase64.call(bytes);
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  };

  // Resolves with the command's JSON answer, or rejects with its error text.
  const invoke = (command, args = {}) => {
    const bytes = asBytes(args);
    if (bytes !== null && bytes.byteLength > maxBody) {
      return Promise.reject(
          `the raw argument body of ${bytes.byteLength} bytes is over the ` +
          `limit of ${maxBody} bytes`);
    }
    let payload;
    try {
      payload = bytes === null ? stringify(args) : encode(bytes);
    } catch (error) {
      return Promise.reject(String(error));
    }
    return send(String(command), bytes !== null, payload ?? 'null').then((answer) => {
      const {status, value} = parse(answer);
      if (status === 'ok') return value;
      throw value;
    });
  };

  const callback = (fn) => {
    const id = nextCallback++;
    callbacks.set(id, fn);
    return id;
  };
  const deliver = (id, event) => callbacks.get(id)?.(event);
  // Resolves with a function that stops listening.
  const listen = async (event, fn) => {
    const handlerId = callback(fn);
    const eventId = await invoke('plugin:event|listen', {event, handler: handlerId});
    return () => {
      callbacks.delete(handlerId);
      return invoke('plugin:event|unlisten', {event, eventId});
    };
  };

  Object.defineProperty(window, 'brmDesktop', {
    value: Object.freeze({invoke, listen, callback, deliver}),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})
