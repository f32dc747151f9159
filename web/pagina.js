// The page: a match for each press of Play, each in a fresh instance of the game (jogo.js), with
// the pictures the players chose written where the game reads its own.
'use strict';
(function () {
  const botao = document.getElementById('jogar');
  const situacao = document.getElementById('situacao');
  const fim = document.getElementById('fim');
  const estado = document.getElementById('estado');
  const mensagem = document.getElementById('mensagem');
  const escolhas = [document.getElementById('imagem1'), document.getElementById('imagem2')];
  // Where the game reads each player's picture, and where a picture a player chose is put:
  // the game's file becomes a link to it, so that a message names the player's own file.
  const DESTINOS = ['/Arquivos/Imagens/Objeto1.bmp', '/Arquivos/Imagens/Objeto2.bmp'];
  const PASTAS = ['/player one', '/player two'];
  // The game refuses a file over 64 MiB; one byte more than that is all it needs to see of one,
  // and the page never holds a huge file whole.
  const MAXIMO = 64 * 1024 * 1024 + 1;

  function mostra(texto) {
    mensagem.textContent += (mensagem.textContent ? '\n' : '') + texto;
    mensagem.hidden = false;
  }

  function termina(status) {
    estado.textContent = String(status);
    fim.hidden = false;
    situacao.textContent = '';
    botao.textContent = 'Play again';
    botao.disabled = false;
    escolhas.forEach(function (e) {
      e.disabled = false;
    });
    botao.focus();
  }

  // A canvas of its own for each match: the last one's listeners go with it.
  function canvasNovo() {
    const velho = document.getElementById('tela');
    const novo = velho.cloneNode(false);
    velho.replaceWith(novo);
    return novo;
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

  async function partida() {
    botao.disabled = true;
    escolhas.forEach(function (e) {
      e.disabled = true;
    });
    fim.hidden = true;
    estado.textContent = '';
    mensagem.textContent = '';
    mensagem.hidden = true;
    situacao.textContent = 'Starting…';
    const canvas = canvasNovo();
    canvas.focus();
    let status;
    try {
      const escolhidas = await Promise.all(
        escolhas.map(function (e) {
          return e.files.length ? le(e.files[0]) : null;
        }),
      );
      const arquivos = await carregados;
      const jogo = await criaJogo({
        canvas: canvas,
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
      });
      // A hosting page (or a test) may change the files before the match starts.
      if (typeof window.antesDaPartida === 'function') window.antesDaPartida(jogo.FS);
      situacao.textContent = 'Playing: hold Escape to end the match.';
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
    termina(status);
  }

  // Fetched once, relative to the page, and handed to every match: after the first load the
  // page needs no network.
  function busca(nome) {
    return fetch(nome).then(function (resposta) {
      if (!resposta.ok) throw new Error('Could not load ' + nome + ' (' + resposta.status + ')');
      return resposta.arrayBuffer();
    });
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
  botao.disabled = true;
  carregados.then(
    function () {
      botao.disabled = false;
      situacao.textContent = 'Press Play, then hold the keys.';
    },
    function (erro) {
      situacao.textContent = '';
      mostra('The game could not be loaded: ' + erro.message);
    },
  );
  botao.addEventListener('click', partida);
  // The window losing the focus (to another program, say) is the canvas losing it, for the
  // game's keyboard, which listens on the canvas alone and so dies with it.
  window.addEventListener('blur', function () {
    document.getElementById('tela').dispatchEvent(new FocusEvent('blur'));
  });
})();
