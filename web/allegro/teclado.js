// The browser's side of teclado.c, linked into the program with --js-library. Three kinds of
// controls press Allegro's keys, each key held while any of them holds it:
// - the keyboard: keydown and keyup on the page's canvas, by KeyboardEvent.code (the key's place,
//   whatever the layout prints on it);
// - touch: the elements the page gives as Module.controles, each naming in data-teclas either one
//   key, held while a finger is on it, or four (up, down, left, right), a pad that a finger holds
//   one or, between two, both of;
// - gamepads, read once a frame: the first is player one's arrows, the second player two's W A S
//   D; the d-pad or the left stick past a dead zone, and Start or Back for Escape.
mergeInto(LibraryManager.library, {
  $teclado: {
    scancodes: {},
    // Each scancode's holders: 'teclado', 'toque N' (a finger), 'pad N'.
    donos: {},
    alvo: null,
    ouvintes: null,
    controles: [],
    toques: {},
    pads: [[], []],
  },

  $teclado_segura__deps: ['$teclado'],
  $teclado_segura: function (dono, codigo, pressionada, ascii) {
    const scancode = teclado.scancodes[codigo];
    if (!scancode) return;
    const donos = teclado.donos[scancode] || (teclado.donos[scancode] = new Set());
    if (pressionada) {
      if (donos.has(dono)) return;
      donos.add(dono);
      if (donos.size === 1) _web_tecla(scancode, ascii, 1);
    } else if (donos.delete(dono) && donos.size === 0) {
      _web_tecla(scancode, 0, 0);
    }
  },

  // What holds `antes` and should hold `depois` now: the difference pressed and released.
  $teclado_troca__deps: ['$teclado_segura'],
  $teclado_troca: function (dono, antes, depois) {
    for (const c of antes) if (!depois.includes(c)) teclado_segura(dono, c, 0, 0);
    for (const c of depois) if (!antes.includes(c)) teclado_segura(dono, c, 1, 0);
  },

  web_conhece_tecla__deps: ['$teclado'],
  web_conhece_tecla: function (codigo, scancode) {
    teclado.scancodes[UTF8ToString(codigo)] = scancode;
  },

  // Keys that would scroll the page do not, while the canvas has the focus.
  web_ouve_teclado__deps: ['$teclado', '$teclado_segura', '$teclado_troca'],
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
      if (contidas.has(evento.code)) evento.preventDefault();
      if (pressionada && evento.repeat) return;
      const ascii = pressionada && evento.key.length === 1 ? evento.key.charCodeAt(0) : 0;
      teclado_segura('teclado', evento.code, pressionada, ascii);
    }
    function soltaOTeclado() {
      for (const scancode in teclado.donos)
        if (teclado.donos[scancode].delete('teclado') && teclado.donos[scancode].size === 0)
          _web_tecla(Number(scancode), 0, 0);
    }

    // Where a finger is on a control, the keys it holds there. A pad's middle holds none; around
    // it, eight directions of 45 degrees each.
    function teclasDoToque(elemento, toque) {
      const codigos = (elemento.dataset.teclas || '').split(' ').filter(Boolean);
      if (codigos.length !== 4) return codigos;
      const r = elemento.getBoundingClientRect();
      const x = (toque.clientX - r.left) / r.width - 0.5;
      const y = (toque.clientY - r.top) / r.height - 0.5;
      const teclas = [];
      if (Math.hypot(x, y) < 0.1) return teclas;
      const inclinacao = Math.tan(Math.PI / 8);
      if (Math.abs(y) > Math.abs(x) * inclinacao) teclas.push(y < 0 ? codigos[0] : codigos[1]);
      if (Math.abs(x) > Math.abs(y) * inclinacao) teclas.push(x < 0 ? codigos[2] : codigos[3]);
      return teclas;
    }
    function toque(evento) {
      evento.preventDefault(); // no scrolling, zooming or mouse events from a finger on a control
      const fim = evento.type === 'touchend' || evento.type === 'touchcancel';
      for (const t of evento.changedTouches) {
        const dono = 'toque ' + t.identifier;
        const antes = teclado.toques[dono] || [];
        const depois = fim ? [] : teclasDoToque(evento.currentTarget, t);
        teclado_troca(dono, antes, depois);
        if (fim) delete teclado.toques[dono];
        else teclado.toques[dono] = depois;
      }
    }

    teclado.ouvintes = {
      keydown: function (e) {
        tecla(e, 1);
      },
      keyup: function (e) {
        tecla(e, 0);
      },
      blur: soltaOTeclado,
    };
    for (const nome in teclado.ouvintes) alvo.addEventListener(nome, teclado.ouvintes[nome]);
    teclado.alvo = alvo;
    teclado.controles = Array.from(Module['controles'] || []);
    for (const elemento of teclado.controles)
      for (const nome of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
        elemento.addEventListener(nome, toque, {passive: false});
    teclado.toque = toque;
    return 1;
  },

  // Once a frame: each gamepad's keys as it holds them now. A pad connected during a match
  // counts from the frame it appears in.
  web_le_controles__deps: ['$teclado', '$teclado_troca'],
  web_le_controles: function () {
    if (typeof navigator === 'undefined' || !navigator.getGamepads) return;
    const pads = Array.from(navigator.getGamepads() || []).filter(function (p) {
      return p && p.connected !== false;
    });
    const ZONA = 0.5; // of the stick's travel, where a worn stick rests
    const jogadores = [
      ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'],
      ['KeyW', 'KeyS', 'KeyA', 'KeyD'],
    ];
    for (let j = 0; j < 2; ++j) {
      const pad = pads[j];
      const depois = [];
      if (pad) {
        const botao = function (i) {
          const b = pad.buttons[i];
          return !!b && (b.pressed || b.value > 0.5);
        };
        const eixo = function (i) {
          return pad.axes.length > i ? pad.axes[i] : 0;
        };
        const [cima, baixo, esquerda, direita] = jogadores[j];
        if (botao(12) || eixo(1) < -ZONA) depois.push(cima);
        else if (botao(13) || eixo(1) > ZONA) depois.push(baixo);
        if (botao(14) || eixo(0) < -ZONA) depois.push(esquerda);
        else if (botao(15) || eixo(0) > ZONA) depois.push(direita);
        if (botao(8) || botao(9)) depois.push('Escape');
      }
      teclado_troca('pad ' + j, teclado.pads[j], depois);
      teclado.pads[j] = depois;
    }
  },

  web_deixa_teclado__deps: ['$teclado'],
  web_deixa_teclado: function () {
    if (teclado.alvo) {
      for (const nome in teclado.ouvintes)
        teclado.alvo.removeEventListener(nome, teclado.ouvintes[nome]);
      teclado.alvo = null;
    }
    for (const elemento of teclado.controles)
      for (const nome of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
        elemento.removeEventListener(nome, teclado.toque, {passive: false});
    teclado.controles = [];
    teclado.donos = {};
    teclado.toques = {};
    teclado.pads = [[], []];
  },
});
