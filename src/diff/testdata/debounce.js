'use strict';

// Calls fn once calls have paused for `wait` ms; the last arguments win.
function debounce(fn, wait, { leading = false } = {}) {
  let timer = null;
  let pending = null;

  function flush() {
    timer = null;
    if (pending) {
      const [self, args] = pending;
      pending = null;
      fn.apply(self, args);
    }
  }

  function debounced(...args) {
    const first = timer === null;
    if (!first) clearTimeout(timer);
    if (first && leading) {
      fn.apply(this, args);
    } else {
      pending = [this, args];
    }
    timer = setTimeout(flush, wait);
  }

  debounced.cancel = () => {
    clearTimeout(timer);
    timer = null;
    pending = null;
  };
  return debounced;
}

module.exports = { debounce };
