// The browser's side of sistema.c, linked into the program with --js-library.
mergeInto(LibraryManager.library, {
  // The whole text, in the page where the player reads it and in the console.
  web_mostra_mensagem: function (texto) {
    const t = UTF8ToString(texto);
    console.log(t);
    if (typeof Module['mensagem'] === 'function') {
      Module['mensagem'](t);
    } else if (typeof document !== 'undefined') {
      const p = document.createElement('pre');
      p.textContent = t;
      document.body.appendChild(p);
    }
  },
});
