// The page: a match for each press of Play, each in a fresh instance of the game (jogo.js), with
// the pictures the players chose written where the game reads its own; the field scaled to the
// window; what the page says as the match goes; and, served, a service worker that keeps the
// page's files for playing offline.
'use strict';
(function () {
  const botao = document.getElementById('jogar');
  const situacao = document.getElementById('situacao');
  const fim = document.getElementById('fim');
  const fraseDoFim = document.getElementById('frase-do-fim');
  const estado = document.getElementById('estado');
  const mensagem = document.getElementById('mensagem');
  const aviso = document.getElementById('aviso');
  const campo = document.getElementById('campo');
  const escolhas = [document.getElementById('imagem1'), document.getElementById('imagem2')];
  const proprias = [document.getElementById('propria1'), document.getElementById('propria2')];
  const JOGADORES = ['player one', 'player two'];
  // Where the game reads each player's picture, and where a picture a player chose is put:
  // the game's file becomes a link to it, so that a message names the player's own file.
  const DESTINOS = ['/Arquivos/Imagens/Objeto1.bmp', '/Arquivos/Imagens/Objeto2.bmp'];
  const PASTAS = ['/player one', '/player two'];
  // The game refuses a file over 64 MiB; one byte more than that is all it needs to see of one,
  // and the page never holds a huge file whole.
  const MAXIMO = 64 * 1024 * 1024 + 1;
  // A picture that decodes larger than this is not converted: it would take gigabytes.
  const MAIOR_LADO = 8192;
  let jogando = false;
  // The files each player chose for this match: the path in the game's file system and the name.
  let escritas = [];

  function toque() {
    return (
      (navigator.maxTouchPoints || 0) > 0 ||
      (window.matchMedia && window.matchMedia('(pointer: coarse)').matches)
    );
  }
  function marcaToque() {
    document.documentElement.classList.toggle('toque', toque());
    ajusta();
  }

  // The game's words, for a player in a browser: a picture by the name the player gave it, and
  // the reason alone. The advice after the reason is for a terminal or a desktop (commands to
  // type, folders to start from); the page says itself what to do in a browser.
  function paraONavegador(texto) {
    escritas.forEach(function (e, i) {
      if (e)
        texto = texto
          .split('"' + e.caminho + '"')
          .join('"' + e.nome + '" you chose for ' + JOGADORES[i]);
    });
    DESTINOS.forEach(function (destino, i) {
      const propria = "the game's own picture for " + JOGADORES[i];
      texto = texto.split('the image "' + destino.slice(1) + '" from the folder "/"').join(propria);
      texto = texto.split('the image "' + destino + '"').join(propria);
    });
    // Its first sentence, past any quoted name: the picture and the reason.
    const razao = /^Could not load (?:[^"\n]|"[^"]*")*?: [^\n]*?\.(?=\s|$)/.exec(texto);
    return razao ? razao[0] : texto;
  }

  function mostra(texto) {
    texto = paraONavegador(texto);
    mensagem.textContent += (mensagem.textContent ? '\n' : '') + texto;
    mensagem.hidden = false;
    ajusta();
  }

  function diz(texto) {
    situacao.textContent = texto;
    ajusta(); // a longer line may take another row above the field
  }

  function avisa(texto) {
    aviso.textContent = texto;
    aviso.hidden = !texto;
  }

  function termina(status, comecou) {
    jogando = false;
    document.body.classList.remove('jogando');
    avisa('');
    estado.textContent = String(status);
    fim.classList.toggle('recusa', status !== 0);
    let frase = 'The match is over. Press Play for another.';
    if (status !== 0) {
      const recusada = escritas.findIndex(function (e, i) {
        return e && mensagem.textContent.indexOf('you chose for ' + JOGADORES[i]) >= 0;
      });
      if (recusada >= 0) document.getElementById('painel').open = true;
      if (recusada >= 0)
        frase =
          'The game could not use the picture you chose for ' +
          JOGADORES[recusada] +
          ' (why is below): pick another picture, or press "Use the game\'s own picture" beside it.';
      else if (!comecou)
        frase = 'The game could not start (why is below). Press Play to try again.';
      else frase = 'The game stopped (why is below). Press Play to try again.';
    }
    fraseDoFim.textContent = frase;
    fim.hidden = false;
    diz('');
    botao.textContent = 'Play again';
    botao.disabled = false;
    escolhas.forEach(function (e) {
      e.disabled = false;
    });
    atualizaProprias();
    ajusta();
    botao.focus();
  }

  // A canvas of its own for each match: the last one's listeners go with it.
  function canvasNovo() {
    const velho = document.getElementById('tela');
    const novo = velho.cloneNode(false);
    velho.replaceWith(novo);
    novo.addEventListener('blur', perdeuAsTeclas);
    novo.addEventListener('focus', function () {
      avisa('');
    });
    ajusta();
    return novo;
  }

  function perdeuAsTeclas() {
    if (jogando && !document.documentElement.classList.contains('toque'))
      avisa('The game is not getting the keys: click the game to go on.');
  }

  function le(arquivo) {
    return new Promise(function (pronto, falha) {
      const leitor = new FileReader();
      leitor.onload = function () {
        pronto(new Uint8Array(leitor.result));
      };
      leitor.onerror = function () {
        falha(new Error('Could not read the picture "' + arquivo.name + '" you chose.'));
      };
      leitor.readAsArrayBuffer(arquivo.slice(0, MAXIMO));
    });
  }

  // A picture in any format the browser shows, as a 32-bit BMP: alpha 0 where the picture is
  // fully transparent, 255 elsewhere. A BMP, or a file the browser cannot show, goes to the game
  // as it is, so that the game's own checks judge it.
  async function comoBmp(bytes) {
    if (bytes.length >= 2 && bytes[0] === 0x42 && bytes[1] === 0x4d) return bytes;
    let imagem;
    try {
      imagem = await createImageBitmap(new Blob([bytes]));
    } catch {
      return bytes; // the game says what it is not
    }
    const l = imagem.width;
    const h = imagem.height;
    if (!l || !h || l > MAIOR_LADO || h > MAIOR_LADO) {
      imagem.close();
      return bytes;
    }
    const canvas = document.createElement('canvas');
    canvas.width = l;
    canvas.height = h;
    const contexto = canvas.getContext('2d');
    contexto.drawImage(imagem, 0, 0);
    imagem.close();
    const rgba = contexto.getImageData(0, 0, l, h).data;
    const bmp = new Uint8Array(54 + l * h * 4);
    const v = new DataView(bmp.buffer);
    bmp[0] = 0x42;
    bmp[1] = 0x4d;
    v.setUint32(2, bmp.length, true);
    v.setUint32(10, 54, true);
    v.setUint32(14, 40, true);
    v.setInt32(18, l, true);
    v.setInt32(22, h, true); // bottom-up
    v.setUint16(26, 1, true);
    v.setUint16(28, 32, true);
    v.setUint32(34, l * h * 4, true);
    for (let y = 0; y < h; ++y)
      for (let x = 0; x < l; ++x) {
        const de = (y * l + x) * 4;
        const para = 54 + ((h - 1 - y) * l + x) * 4;
        bmp[para] = rgba[de + 2];
        bmp[para + 1] = rgba[de + 1];
        bmp[para + 2] = rgba[de];
        bmp[para + 3] = rgba[de + 3] === 0 ? 0 : 255;
      }
    return bmp;
  }

  function atualizaProprias() {
    escolhas.forEach(function (e, i) {
      proprias[i].disabled = jogando || !e.files.length;
    });
  }

  async function partida() {
    jogando = true;
    document.body.classList.add('jogando');
    botao.disabled = true;
    escolhas.forEach(function (e) {
      e.disabled = true;
    });
    atualizaProprias();
    fim.hidden = true;
    estado.textContent = '';
    mensagem.textContent = '';
    mensagem.hidden = true;
    escritas = [];
    diz('Starting…');
    const canvas = canvasNovo();
    canvas.focus();
    let status;
    let comecou = false;
    try {
      const escolhidas = await Promise.all(
        escolhas.map(async function (e) {
          return e.files.length ? comoBmp(await le(e.files[0])) : null;
        }),
      );
      const arquivos = await carregados;
      const jogo = await criaJogo({
        canvas: canvas,
        controles: document.querySelectorAll('[data-teclas]'),
        mensagem: mostra,
        wasmBinary: arquivos.wasm,
        getPreloadedPackage: function () {
          return arquivos.dados.slice(0);
        },
      });
      escolhidas.forEach(function (bytes, i) {
        if (!bytes) return;
        const nome = escolhas[i].files[0].name.replace(/\//g, '_');
        jogo.FS.mkdir(PASTAS[i]);
        jogo.FS.writeFile(PASTAS[i] + '/' + nome, bytes);
        jogo.FS.unlink(DESTINOS[i]);
        jogo.FS.symlink(PASTAS[i] + '/' + nome, DESTINOS[i]);
        escritas[i] = {caminho: PASTAS[i] + '/' + nome, nome: nome};
      });
      // A hosting page (or a test) may change the files before the match starts.
      if (typeof window.antesDaPartida === 'function') window.antesDaPartida(jogo.FS);
      diz(
        toque() ? 'Playing: hold End to end the match.' : 'Playing: hold Escape to end the match.',
      );
      comecou = true;
      canvas.focus();
      status = await jogo.ccall('main', 'number', [], [], {async: true});
    } catch (erro) {
      if (erro && erro.name === 'ExitStatus') {
        status = erro.status; // the game called exit(), after its own message
      } else {
        mostra('The game stopped: ' + (erro && erro.message ? erro.message : String(erro)));
        status = -1;
      }
    }
    termina(status, comecou && !mensagem.textContent);
  }

  // The field at the largest size that fits the window with nothing scrolled: whole factors from
  // 2 up, any size below that; its pixels stay sharp either way.
  function ajusta() {
    const canvas = document.getElementById('tela');
    const toca = document.documentElement.classList.contains('toque');
    const deitado = window.innerWidth > window.innerHeight;
    campo.classList.toggle('baixo', toca && !deitado);
    canvas.style.width = canvas.style.height = '0px';
    const pads = toca ? Array.from(document.querySelectorAll('.pad')) : [];
    let largura = campo.clientWidth;
    // Below the field there is nothing; above it, everything else.
    let altura = window.innerHeight - (campo.getBoundingClientRect().top + window.scrollY) - 4;
    if (toca && deitado)
      pads.forEach(function (p) {
        largura -= p.offsetWidth + 8;
      });
    if (toca && !deitado && pads.length) altura -= pads[0].offsetHeight + 8;
    let escala = Math.min(largura / canvas.width, altura / canvas.height);
    if (escala >= 2) escala = Math.floor(escala);
    escala = Math.max(escala, 0.1);
    canvas.style.width = Math.floor(canvas.width * escala) + 'px';
    canvas.style.height = Math.floor(canvas.height * escala) + 'px';
  }

  // Fetched once, relative to the page, and handed to every match: after the first load the
  // page needs no network.
  function busca(nome) {
    return fetch(nome).then(function (resposta) {
      if (!resposta.ok) throw new Error('Could not load ' + nome + ' (' + resposta.status + ')');
      return resposta.arrayBuffer();
    });
  }

  if (location.protocol === 'file:') {
    // A browser fetches nothing for a page opened from disk.
    const servir = document.getElementById('servir');
    servir.textContent =
      'This page must be served by a web server, not opened as a file. In a terminal, in the ' +
      'folder that holds index.html, run:\n' +
      'python3 -m http.server --bind 127.0.0.1 8000\n' +
      'and open http://127.0.0.1:8000/ in your browser.';
    servir.style.whiteSpace = 'pre-wrap';
    servir.hidden = false;
    diz('');
    ajusta();
    return;
  }

  // The build with wasm's 128-bit SIMD, where the browser validates the smallest module that
  // uses it (one function making a vector from a number); the plain build elsewhere (Chrome
  // before 91, Firefox before 89, Safari before 16.4).
  const SIMD = new Uint8Array([
    0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 8, 1, 6, 0, 65, 0, 253, 15,
    11,
  ]);
  const wasm = WebAssembly.validate(SIMD) ? 'jogo-simd.wasm' : 'jogo.wasm';
  const carregados = Promise.all([busca(wasm), busca('jogo.data')]).then(function (r) {
    return {wasm: r[0], dados: r[1]};
  });
  carregados.then(
    function () {
      botao.disabled = false;
      diz(toque() ? 'Press Play, then hold the pads.' : 'Press Play, then hold the keys.');
    },
    function (erro) {
      diz('');
      mostra(
        'The game could not be loaded: ' +
          erro.message +
          '. Check your connection and reload the page.',
      );
    },
  );
  if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('servico.js').catch(function () {
      // Without it the page still plays; it only does not keep its files for offline.
    });

  botao.addEventListener('click', partida);
  escolhas.forEach(function (e, i) {
    e.addEventListener('change', atualizaProprias);
    proprias[i].addEventListener('click', function () {
      e.value = '';
      atualizaProprias();
      e.focus();
    });
  });
  document.getElementById('tela-cheia').addEventListener('click', function () {
    const raiz = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (raiz.requestFullscreen)
      raiz.requestFullscreen().catch(function () {
        // A browser may refuse it; the page stays as it was.
      });
  });
  aviso.addEventListener('click', function () {
    document.getElementById('tela').focus();
  });
  document.getElementById('palco').addEventListener('click', function () {
    if (jogando) document.getElementById('tela').focus();
  });
  // During a match, keys that scroll the page never do, wherever the focus is.
  const ROLAM = new Set([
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
  window.addEventListener('keydown', function (e) {
    if (jogando && ROLAM.has(e.code)) e.preventDefault();
  });
  // The window losing the focus (to another program, say) is the canvas losing it, for the
  // game's keyboard, which listens on the canvas alone.
  window.addEventListener('blur', function () {
    document.getElementById('tela').dispatchEvent(new FocusEvent('blur'));
  });
  window.addEventListener('resize', ajusta);
  window.addEventListener('touchstart', marcaToque, {passive: true, once: true});
  marcaToque();
})();
