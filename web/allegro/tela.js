// The browser's side of tela.c, linked into the program with --js-library: the canvas, and each
// frame presented on it before the program waits for the display's next refresh.
mergeInto(LibraryManager.library, {
  $tela: null,

  // Sizes the canvas and takes its 2D context; 0 when the page gives none.
  web_abre_canvas__deps: ['$tela'],
  web_abre_canvas: function (largura, altura) {
    const canvas = Module['canvas'];
    const contexto = canvas && canvas.getContext ? canvas.getContext('2d') : null;
    if (!contexto) return 0;
    canvas.width = largura;
    canvas.height = altura;
    const imagem = contexto.createImageData(largura, altura);
    tela = {
      contexto: contexto,
      imagem: imagem,
      destino: new Uint32Array(imagem.data.buffer),
      memoria: null,
      endereco: 0,
      origem: null,
    };
    return 1;
  },

  web_fecha_canvas__deps: ['$tela'],
  web_fecha_canvas: function () {
    tela = null;
  },

  // Allegro's default 32-bit layout puts red in the lowest byte, as the canvas does; its top byte
  // is no alpha, so it is made opaque on the way. Then the program sleeps, through ASYNCIFY,
  // until the browser's next display refresh.
  web_apresenta__deps: ['$tela'],
  web_apresenta: function (pixels, largura, altura) {
    // Called again when the program is rewound after the wait: that call only returns.
    Asyncify.handleSleep(function (acorda) {
      if (tela) {
        if (tela.memoria !== HEAPU8.buffer || tela.endereco !== pixels) {
          // Made again only when the heap has grown, not once a frame.
          tela.memoria = HEAPU8.buffer;
          tela.endereco = pixels;
          tela.origem = new Uint32Array(HEAPU8.buffer, pixels, largura * altura);
        }
        const origem = tela.origem;
        const destino = tela.destino;
        for (let i = 0; i < destino.length; ++i) destino[i] = origem[i] | 0xff000000;
        tela.contexto.putImageData(tela.imagem, 0, 0);
      }
      requestAnimationFrame(function () {
        acorda();
      });
    });
  },
});
