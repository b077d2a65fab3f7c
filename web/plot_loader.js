// The hosted page's plot panel: its script (plot.js beside the page, with
// uPlot inside) is fetched when the panel is first opened, and then opens it.
// If it cannot be fetched, the next press tries again.
'use strict';
(function () {
  const toggle = document.getElementById('plot-toggle');
  if (!toggle) return;
  function load() {
    toggle.setAttribute('aria-busy', 'true');
    const script = document.createElement('script');
    script.src = 'plot.js';
    script.onload = () => {
      toggle.removeAttribute('aria-busy');
      toggle.click();
    };
    script.onerror = () => {
      toggle.removeAttribute('aria-busy');
      script.remove();
      toggle.addEventListener('click', load, { once: true });
    };
    document.head.appendChild(script);
  }
  toggle.addEventListener('click', load, { once: true });
})();
