// The browser's side of tela.c, linked into the program with --js-library: the canvas, and each
// frame presented on it before the program waits for the display's next refresh.
mergeInto(LibraryManager.library, {
  $tela: null,

  // Sizes the canvas and takes its 2D context; 0 when the page gives none. The present is made
  // here, once, and handed to every wait: the screen's pixels, already opaque and in the
  // canvas's byte order, go to the canvas straight from the program's memory, through an image
  // that is a view onto it. Nothing is copied or made for a frame; the image is made again only
  // when the heap has grown (which leaves the old view empty) or the screen has moved.
  web_abre_canvas__deps: ['$tela'],
  web_abre_canvas: function (largura, altura) {
    const canvas = Module['canvas'];
    const contexto = canvas && canvas.getContext ? canvas.getContext('2d') : null;
    if (!contexto) return 0;
    canvas.width = largura;
    canvas.height = altura;
    const t = {pixels: 0, imagem: null, memoria: null, endereco: 0, apresenta: null};
    t.apresenta = function (acorda) {
      if (t.memoria !== HEAPU8.buffer || t.endereco !== t.pixels) {
        t.memoria = HEAPU8.buffer;
        t.endereco = t.pixels;
        const vista = new Uint8ClampedArray(HEAPU8.buffer, t.pixels, largura * altura * 4);
        t.imagem = new ImageData(vista, largura, altura);
      }
      contexto.putImageData(t.imagem, 0, 0);
      requestAnimationFrame(acorda);
    };
    tela = t;
    return 1;
  },

  web_fecha_canvas__deps: ['$tela'],
  web_fecha_canvas: function () {
    tela = null;
  },

  // Presents the frame, then sleeps, through ASYNCIFY, until the display's next refresh. Called
  // again when the program is rewound after the wait: that call only returns.
  web_apresenta__deps: ['$tela'],
  web_apresenta: function (pixels) {
    if (!tela) return;
    tela.pixels = pixels;
    Asyncify.handleSleep(tela.apresenta);
  },
});
