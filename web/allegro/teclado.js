// The browser's side of teclado.c, linked into the program with --js-library: keydown and keyup
// on the page's canvas, by KeyboardEvent.code, handed to the driver as Allegro's scancodes.
mergeInto(LibraryManager.library, {
  $teclado: {scancodes: {}, alvo: null, ouvintes: null},

  web_conhece_tecla__deps: ['$teclado'],
  web_conhece_tecla: function (codigo, scancode) {
    teclado.scancodes[UTF8ToString(codigo)] = scancode;
  },

  // Keys that would scroll the page do not, while the canvas has the focus.
  web_ouve_teclado__deps: ['$teclado'],
  web_ouve_teclado: function () {
    const alvo = Module['canvas'];
    if (!alvo || !alvo.addEventListener) return 0;
    const contidas = new Set([
      'ArrowUp',
      'ArrowDown',
      'ArrowLeft',
      'ArrowRight',
      'Space',
      'PageUp',
      'PageDown',
      'Home',
      'End',
    ]);
    function tecla(evento, pressionada) {
      const scancode = teclado.scancodes[evento.code];
      if (contidas.has(evento.code)) evento.preventDefault();
      if (!scancode || (pressionada && evento.repeat)) return;
      const ascii = pressionada && evento.key.length === 1 ? evento.key.charCodeAt(0) : 0;
      _web_tecla(scancode, ascii, pressionada);
    }
    teclado.ouvintes = {
      keydown: function (e) {
        tecla(e, 1);
      },
      keyup: function (e) {
        tecla(e, 0);
      },
      blur: function () {
        _web_solta_todas();
      },
    };
    for (const nome in teclado.ouvintes) alvo.addEventListener(nome, teclado.ouvintes[nome]);
    teclado.alvo = alvo;
    return 1;
  },

  web_deixa_teclado__deps: ['$teclado'],
  web_deixa_teclado: function () {
    if (teclado.alvo) {
      for (const nome in teclado.ouvintes)
        teclado.alvo.removeEventListener(nome, teclado.ouvintes[nome]);
      teclado.alvo = null;
    }
  },
});
