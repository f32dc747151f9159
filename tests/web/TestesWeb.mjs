// The page in a real browser: Debian's chromium, headless, driven through the DevTools protocol
// by puppeteer-core, with trusted key events, the canvas's pixels read back, and a server of its
// own on 127.0.0.1 serving the folder tools/web.sh writes. One case a run, each with a browser and
// a server of its own, both ended (and every scratch file removed) whether or not it passed:
//   node TestesWeb.mjs --lista    the cases' names, one a line
//   node TestesWeb.mjs CASE       runs one; exit status 0 when it passes
// Settings, from the environment: JOGO_WEB_PAGINA (the folder), JOGO_CHROMIUM (the browser),
// JOGO_MODULOS (the node_modules folder puppeteer-core is in), JOGO_FONTES (the source tree),
// JOGO_WEB_CONSTRUCAO (`simd`, the default, or `simples`: the page is made to see no SIMD, and
// must then load the plain build).
// In the browser the game moves one pixel per shown frame, 60 a second: positions are read at
// the edges, where they stop, and every wait polls with a deadline.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {createRequire} from 'node:module';

const LARGURA = 800,
  ALTURA = 600,
  LADO = 100;
const INICIO_UM = {x: 250, y: 250},
  INICIO_DOIS = {x: 450, y: 250};
const DIREITA = LARGURA - LADO,
  BAIXO = ALTURA - LADO;
const PRAZO = 40000; // ms: the longest walk, edge to edge, takes about 12 s at 60 frames a second

// The fixture pictures, as the window tests have them: solid squares with a pink hole, player
// one red, player two blue.
const FURO_UM = {x: 40, y: 40, l: 20, h: 20},
  FURO_DOIS = {x: 10, y: 10, l: 20, h: 20};
function bmp(dois) {
  const furo = dois ? FURO_DOIS : FURO_UM;
  const linha = LADO * 3,
    pixels = Buffer.alloc(linha * LADO);
  for (let y = 0; y < LADO; ++y)
    for (let x = 0; x < LADO; ++x) {
      const buraco = x >= furo.x && x < furo.x + furo.l && y >= furo.y && y < furo.y + furo.h;
      const bgr = buraco ? [0xff, 0x00, 0xff] : dois ? [0xe6, 0x14, 0x14] : [0x14, 0x14, 0xe6];
      Buffer.from(bgr).copy(pixels, (LADO - 1 - y) * linha + x * 3); // rows bottom-up
    }
  const cabecalho = Buffer.alloc(54);
  cabecalho.write('BM', 0, 'latin1');
  cabecalho.writeUInt32LE(54 + pixels.length, 2);
  cabecalho.writeUInt32LE(54, 10);
  cabecalho.writeUInt32LE(40, 14);
  cabecalho.writeInt32LE(LADO, 18);
  cabecalho.writeInt32LE(LADO, 22);
  cabecalho.writeUInt16LE(1, 26);
  cabecalho.writeUInt16LE(24, 28);
  cabecalho.writeUInt32LE(pixels.length, 34);
  return Buffer.concat([cabecalho, pixels]);
}

// A 24-bit, bottom-up BMP's pixels as 0xRRGGBB, row by row from the top.
function decodifica(bytes) {
  const inicio = bytes.readUInt32LE(10),
    l = bytes.readInt32LE(18),
    h = bytes.readInt32LE(22);
  assert.equal(bytes.readUInt16LE(28), 24, "the game's pictures are 24-bit BMPs");
  const linha = Math.ceil((l * 3) / 4) * 4,
    rgb = [];
  for (let y = 0; y < h; ++y)
    for (let x = 0; x < l; ++x) {
      const i = inicio + (h - 1 - y) * linha + x * 3;
      rgb.push((bytes[i + 2] << 16) | (bytes[i + 1] << 8) | bytes[i]);
    }
  return {l, h, rgb};
}

function exige(nome) {
  const valor = process.env[nome];
  if (!valor)
    throw new Error(`${nome} is not set: run these tests through ctest (tools/web.sh --test)`);
  return valor;
}

const TIPOS = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// A static server on 127.0.0.1 for `pasta`, at the address `base` (a subfolder, say).
async function servidor(pasta, base) {
  const s = http.createServer((pedido, resposta) => {
    const caminho = decodeURIComponent(new URL(pedido.url, 'http://127.0.0.1').pathname);
    let arquivo = null;
    if (caminho.startsWith(base)) {
      const relativo = caminho.slice(base.length) || 'index.html';
      if (!relativo.split('/').includes('..')) arquivo = path.join(pasta, relativo);
    }
    fs.readFile(arquivo || '/nonexistent', (erro, dados) => {
      if (erro) {
        resposta.writeHead(404);
        resposta.end();
        return;
      }
      resposta.writeHead(200, {
        'Content-Type': TIPOS[path.extname(arquivo)] || 'application/octet-stream',
      });
      resposta.end(dados);
    });
  });
  await new Promise((pronto) => s.listen(0, '127.0.0.1', pronto));
  return s;
}

// What a canvas pixel shows, by its colour; computed in the page, which sends back only boxes.
function caixasNaPagina() {
  const c = document.getElementById('tela');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const caixas = {um: null, dois: null, outros: 0};
  const poe = (nome, x, y) => {
    const k = caixas[nome];
    if (!k) caixas[nome] = {x0: x, y0: y, x1: x, y1: y};
    else {
      k.x0 = Math.min(k.x0, x);
      k.x1 = Math.max(k.x1, x);
      k.y0 = Math.min(k.y0, y);
      k.y1 = Math.max(k.y1, y);
    }
  };
  for (let y = 0; y < c.height; ++y)
    for (let x = 0; x < c.width; ++x) {
      const i = (y * c.width + x) * 4,
        r = d[i],
        g = d[i + 1],
        b = d[i + 2];
      if (r > 180 && g < 60 && b < 60) poe('um', x, y);
      else if (b > 180 && r < 60 && g < 60) poe('dois', x, y);
      else if (r >= 40 || g >= 40 || b >= 40) ++caixas.outros;
    }
  for (const nome of ['um', 'dois']) {
    const k = caixas[nome];
    caixas[nome] = k && {x: k.x0, y: k.y0, l: k.x1 - k.x0 + 1, h: k.y1 - k.y0 + 1};
  }
  return caixas;
}

// The build a case runs on, and the wasm file the page must load for it.
const CONSTRUCAO = process.env.JOGO_WEB_CONSTRUCAO || 'simd';
const WASM = {simd: 'jogo-simd.wasm', simples: 'jogo.wasm'};
if (!WASM[CONSTRUCAO]) throw new Error(`JOGO_WEB_CONSTRUCAO is simd or simples, not ${CONSTRUCAO}`);

class Sessao {
  // opcoes: pasta (served; default JOGO_WEB_PAGINA), base (its address), largura and altura (of
  // the window), semContexto2d (the page's canvases give no 2D context), antes (a function run
  // in the page before its own scripts).
  static async abre(opcoes = {}) {
    const s = new Sessao();
    s.scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'jogo-web-'));
    try {
      await s.inicia(opcoes);
    } catch (erro) {
      await s.fecha();
      throw erro;
    }
    return s;
  }

  async inicia({
    pasta = exige('JOGO_WEB_PAGINA'),
    base = '/',
    largura = 1000,
    altura = 900,
    semContexto2d = false,
    toque = false,
    pads = false,
    doDisco = false,
    semJavaScript = false,
    antes = null,
  }) {
    if (!fs.existsSync(path.join(pasta, 'index.html')))
      throw new Error(`no page in ${pasta}: tools/web.sh builds it`);
    this.base = base;
    this.servidor = await servidor(pasta, base);
    this.endereco = `http://127.0.0.1:${this.servidor.address().port}${encodeURI(base)}`;
    const requer = createRequire(path.resolve(exige('JOGO_MODULOS'), 'modulos.js'));
    const puppeteer = requer('puppeteer-core');
    const argumentos = [`--window-size=${largura},${altura}`];
    if (process.getuid && process.getuid() === 0) argumentos.push('--no-sandbox'); // Chromium refuses to run as root with its sandbox
    this.navegador = await puppeteer.launch({
      executablePath: exige('JOGO_CHROMIUM'),
      headless: true,
      pipe: true,
      args: argumentos,
      userDataDir: path.join(this.scratch, 'perfil'),
      // A touch screen is a phone's: touch events, and a coarse pointer.
      defaultViewport: {width: largura, height: altura, hasTouch: toque, isMobile: toque},
    });
    this.pagina = await this.navegador.newPage();
    this.pedidos = [];
    this.erros = [];
    this.pagina.on('request', (p) => this.pedidos.push(p.url()));
    this.pagina.on('pageerror', (e) => this.erros.push(e.message));
    if (semContexto2d)
      await this.pagina.evaluateOnNewDocument(() => {
        HTMLCanvasElement.prototype.getContext = () => null;
      });
    if (CONSTRUCAO === 'simples')
      // as a browser without wasm's SIMD answers
      await this.pagina.evaluateOnNewDocument(() => {
        WebAssembly.validate = () => false;
      });
    if (antes) await this.pagina.evaluateOnNewDocument(antes);
    // No gamepad emulation in the browser: a stand-in for the list, that a test fills.
    if (pads)
      await this.pagina.evaluateOnNewDocument(() => {
        window.padsDoTeste = [];
        navigator.getGamepads = () => window.padsDoTeste;
      });
    if (semJavaScript) await this.pagina.setJavaScriptEnabled(false);
    if (doDisco || semJavaScript) {
      await this.pagina.goto(
        doDisco ? 'file://' + encodeURI(path.join(pasta, 'index.html')) : this.endereco,
      );
      return;
    }
    await this.pagina.goto(this.endereco);
    await this.pagina.waitForFunction(() => !document.getElementById('jogar').disabled, {
      timeout: PRAZO,
    });
  }

  async fecha() {
    if (this.navegador) await this.navegador.close().catch(() => {});
    if (this.servidor) {
      this.servidor.closeAllConnections();
      await new Promise((pronto) => this.servidor.close(pronto));
    }
    fs.rmSync(this.scratch, {recursive: true, force: true});
  }

  // Writes a scratch file, named `nome`, and returns its path.
  arquivo(nome, conteudo) {
    const caminho = path.join(this.scratch, nome);
    fs.writeFileSync(caminho, conteudo);
    return caminho;
  }

  // Chooses each player's picture in its picker (a path, or nothing), then presses Play.
  async joga({um = null, dois = null} = {}) {
    for (const [id, caminho] of [
      ['#imagem1', um],
      ['#imagem2', dois],
    ])
      if (caminho) await (await this.pagina.$(id)).uploadFile(caminho);
    await this.pagina.click('#jogar');
  }

  async espera(condicao, descricao, prazo = PRAZO) {
    const fim = Date.now() + prazo;
    let ultimo;
    for (;;) {
      ultimo = await condicao();
      if (ultimo.ok) return ultimo;
      if (Date.now() > fim)
        assert.fail(
          `${descricao}: not within ${prazo} ms; last seen: ${JSON.stringify(ultimo)}` +
            `; page: ${JSON.stringify(await this.texto())}`,
        );
      await new Promise((r) => setTimeout(r, 30));
    }
  }

  caixas() {
    return this.pagina.evaluate(caixasNaPagina);
  }

  // Waits until player one and player two are at `um` and `dois` (each a place, or null for
  // anywhere), drawn whole.
  async esperaEm(um, dois, descricao) {
    const onde = (k, p) => !p || (k && k.x === p.x && k.y === p.y && k.l === LADO && k.h === LADO);
    return this.espera(async () => {
      const c = await this.caixas();
      return {...c, ok: onde(c.um, um) && onde(c.dois, dois)};
    }, descricao);
  }

  // What the page says: the status, the library's message, the line beside the button.
  texto() {
    return this.pagina.evaluate(() => ({
      estado: document.getElementById('estado').textContent,
      fimVisivel: !document.getElementById('fim').hidden,
      mensagem: document.getElementById('mensagem').textContent,
      mensagemVisivel: document.getElementById('mensagem').offsetParent !== null,
    }));
  }

  async esperaEstado(valor) {
    return this.espera(async () => {
      const t = await this.texto();
      return {...t, ok: t.estado === valor && t.fimVisivel};
    }, `estado ${valor}`);
  }

  async segura(...teclas) {
    for (const t of teclas) await this.pagina.keyboard.down(t);
  }
  async solta(...teclas) {
    for (const t of teclas) await this.pagina.keyboard.up(t);
  }
  async toca(tecla) {
    await this.pagina.keyboard.down(tecla);
    await this.pagina.keyboard.up(tecla);
  }
  // Frames shown from now on: ~60 a second.
  quadros(n) {
    return new Promise((r) => setTimeout(r, Math.ceil((n * 1000) / 60)));
  }

  async terminaComEscape() {
    await this.toca('Escape');
    await this.esperaEstado('0');
  }
}

const CASOS = new Map();
function caso(nome, corpo, opcoes = {}) {
  CASOS.set(nome, {corpo, opcoes});
}

// Before the page's scripts: the passes counted by their presents, the frames the display shows
// counted by a callback of the test's own, and what each present hands the canvas.
function contaQuadros() {
  const c = {passagens: 0, quadros: 0, imagens: new Set(), fora: 0, memoria: null};
  window.contagem = c;
  const conta = () => {
    ++c.quadros;
    requestAnimationFrame(conta);
  };
  requestAnimationFrame(conta);
  const poe = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (imagem, ...resto) {
    ++c.passagens;
    c.imagens.add(imagem);
    if (!c.memoria || imagem.data.buffer !== c.memoria.buffer) ++c.fora;
    return poe.call(this, imagem, ...resto);
  };
  // The game's memory, from its instance.
  const instancia = WebAssembly.instantiate;
  WebAssembly.instantiate = async function (...argumentos) {
    const r = await instancia.apply(this, argumentos);
    const exportados = (r.instance || r).exports;
    c.memoria = Object.values(exportados).find((x) => x instanceof WebAssembly.Memory) || null;
    return r;
  };
}
const contagem = (s) =>
  s.pagina.evaluate(() => ({
    passagens: window.contagem.passagens,
    quadros: window.contagem.quadros,
  }));

// With the pictures the page preloads: each exactly at its start place, pink shown as the black
// background, nothing else drawn; Escape ends with 0, and another match starts afresh.
// The game's own pictures, exactly at their start places (each player's, or one's alone), pink
// shown as the black background, nothing else drawn.
async function esperaAsImagensDoJogo(s, descricao, quais = [true, true]) {
  const imagens = path.join(exige('JOGO_FONTES'), 'Arquivos', 'Imagens');
  const esperado = [
    ['Objeto1.bmp', INICIO_UM],
    ['Objeto2.bmp', INICIO_DOIS],
  ]
    .filter((_, i) => quais[i])
    .map(([nome, lugar]) => ({lugar, ...decodifica(fs.readFileSync(path.join(imagens, nome)))}));
  const sozinho = quais[0] !== quais[1];
  await s.espera(async () => {
    const r = await s.pagina.evaluate((esperado) => {
      const c = document.getElementById('tela');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const dentro = new Uint8Array(c.width * c.height);
      let diferentes = 0,
        fora = 0,
        primeira = null;
      for (const e of esperado)
        for (let y = 0; y < e.h; ++y)
          for (let x = 0; x < e.l; ++x) {
            const p = (e.lugar.y + y) * c.width + e.lugar.x + x,
              i = p * 4;
            dentro[p] = 1;
            const rgb = e.rgb[y * e.l + x],
              quer = rgb === 0xff00ff ? 0 : rgb;
            const tem = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
            if (tem !== quer || d[i + 3] !== 255) {
              ++diferentes;
              primeira = primeira || {x: e.lugar.x + x, y: e.lugar.y + y, tem, quer};
            }
          }
      for (let p = 0; p < c.width * c.height; ++p)
        if (!dentro[p] && (d[p * 4] || d[p * 4 + 1] || d[p * 4 + 2])) ++fora;
      return {diferentes, fora, primeira, largura: c.width, altura: c.height};
    }, esperado);
    return {
      ...r,
      ok:
        r.diferentes === 0 &&
        (sozinho || r.fora === 0) &&
        r.largura === LARGURA &&
        r.altura === ALTURA,
    };
  }, descricao);
}

// With the pictures the page preloads: each exactly at its start place; Escape ends with 0, and
// another match starts afresh.
caso('as_imagens_do_jogo_nos_seus_lugares_e_outra_partida', async (s) => {
  for (let vez = 1; vez <= 2; ++vez) {
    await s.joga();
    await esperaAsImagensDoJogo(s, `match ${vez}: both pictures at their start places`);
    assert.equal((await s.texto()).estado, '', 'empty while playing');
    await s.terminaComEscape();
  }
});

// Each player's keys move that player alone, and each edge holds it.
for (const [nome, teclas, quem, outro, inicio] of [
  [
    'as_setas_movem_so_o_jogador_um',
    ['ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown'],
    'um',
    INICIO_DOIS,
    INICIO_UM,
  ],
  ['wasd_movem_so_o_jogador_dois', ['a', 'w', 'd', 's'], 'dois', INICIO_UM, INICIO_DOIS],
]) {
  caso(nome, async (s) => {
    await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
    const lugares = (p) => (quem === 'um' ? [p, outro] : [outro, p]);
    await s.esperaEm(...lugares(inicio), 'the fixtures at their start places');
    const [esquerda, cima, direita, baixo] = teclas;
    for (const [a, b, canto] of [
      [esquerda, cima, {x: 0, y: 0}],
      [direita, baixo, {x: DIREITA, y: BAIXO}],
    ]) {
      await s.segura(a, b);
      await s.esperaEm(...lugares(canto), `${a} and ${b} held: at the corner`);
      await s.quadros(20);
      await s.esperaEm(...lugares(canto), `${a} and ${b} still held: held by the edges`);
      await s.solta(a, b);
    }
    await s.terminaComEscape();
  });
}

// Where they overlap, player two is drawn over player one, and player one shows through the
// pink hole in player two's picture.
caso('o_jogador_dois_por_cima', async (s) => {
  await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
  await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
  await s.segura('a');
  await s.espera(async () => {
    const c = await s.caixas();
    return {...c, ok: c.dois && c.dois.x <= 300};
  }, 'player two over player one');
  await s.solta('a');
  await s.quadros(3);
  const x = (await s.caixas()).dois.x;
  await s.esperaEm(null, {x, y: 250}, 'player two standing still');
  const [cima, furo] = await s.pagina.evaluate(
    (pontos) => {
      const c = document.getElementById('tela').getContext('2d');
      return pontos.map(([px, py]) => Array.from(c.getImageData(px, py, 1, 1).data.slice(0, 3)));
    },
    [
      [x + 45, 300],
      [x + 20, 270],
    ],
  );
  assert.ok(cima[2] > 180 && cima[0] < 60, `player two on top: ${cima}`);
  assert.ok(furo[0] > 180 && furo[2] < 60, `player one through the hole: ${furo}`);
  await s.terminaComEscape();
});

// Keys dispatched in the page in one task, between two frames for sure: the game waits for the
// display between passes, and a task of the page's runs in that wait.
function teclasNaPagina(eventos) {
  const c = document.getElementById('tela');
  for (const [tipo, code] of eventos)
    c.dispatchEvent(new KeyboardEvent(tipo, {code, key: '', bubbles: true, cancelable: true}));
}

// A key pressed and released between two frames is seen by exactly one pass: one pixel. A
// tapped Escape ends the match.
caso('um_toque_move_um_pixel', async (s) => {
  await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
  await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
  const toque = (code) =>
    s.pagina.evaluate(teclasNaPagina, [
      ['keydown', code],
      ['keyup', code],
    ]);
  await toque('ArrowRight');
  for (let i = 1; i <= 3; ++i) {
    await toque('KeyD');
    // Each tap seen before the next: taps within one frame would be one tap.
    await s.esperaEm({x: INICIO_UM.x + 1, y: 250}, {x: INICIO_DOIS.x + i, y: 250}, `tap ${i}`);
  }
  await s.quadros(15);
  await s.esperaEm({x: INICIO_UM.x + 1, y: 250}, {x: INICIO_DOIS.x + 3, y: 250}, 'and no more');
  await s.terminaComEscape();
});

// A key held for many frames and then let go is seen by no pass after its release: the release
// is read, in one task of the page, together with the place the last pass drew.
caso('uma_tecla_solta_nao_anda_mais', async (s) => {
  await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
  await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
  for (let vez = 0; vez < 3; ++vez) {
    await s.pagina.evaluate(teclasNaPagina, [['keydown', 'ArrowRight']]);
    const antes = (await s.caixas()).um.x;
    await s.espera(async () => {
      const c = await s.caixas();
      return {...c, ok: c.um && c.um.x >= antes + 10};
    }, 'player one walking right');
    const x = await s.pagina.evaluate(
      `(${teclasNaPagina})([['keyup', 'ArrowRight']]); (${caixasNaPagina})().um.x`,
    );
    await s.quadros(10);
    await s.esperaEm({x, y: 250}, INICIO_DOIS, `release ${vez + 1}: where it was let go`);
  }
  await s.terminaComEscape();
});

// The loop is paced by the display: one pass for each frame shown, never more, so a held key
// walks one pixel a frame; and the page yields to the browser once a pass, or no frame would
// be counted at all.
caso(
  'uma_passagem_por_quadro_mostrado',
  async (s) => {
    await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
    await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
    const antes = await contagem(s);
    await s.espera(async () => {
      const agora = await contagem(s);
      return {...agora, ok: agora.quadros - antes.quadros >= 90};
    }, '90 frames shown');
    const depois = await contagem(s);
    const passagens = depois.passagens - antes.passagens,
      quadros = depois.quadros - antes.quadros;
    // The two callbacks of a frame may come in either order: one apart at each end.
    assert.ok(
      Math.abs(passagens - quadros) <= 2,
      `${passagens} passes for ${quadros} frames shown`,
    );
    await s.terminaComEscape();
  },
  {antes: contaQuadros},
);

// The canvas is handed the game's own memory, through one image made once: no copy of a frame
// and nothing made anew for one, and the pixels come opaque (which the first case checks).
caso(
  'a_tela_vem_da_memoria_do_jogo',
  async (s) => {
    await s.joga();
    await s.espera(async () => {
      const n = await contagem(s);
      return {...n, ok: n.passagens >= 60};
    }, '60 passes');
    const r = await s.pagina.evaluate(() => ({
      imagens: window.contagem.imagens.size,
      fora: window.contagem.fora,
      memoria: !!window.contagem.memoria,
    }));
    assert.deepEqual(
      r,
      {imagens: 1, fora: 0, memoria: true},
      "one image for every present, a view onto the game's memory",
    );
    await s.terminaComEscape();
  },
  {antes: contaQuadros},
);

// Keys held when the canvas loses the focus are let go.
caso('perder_o_foco_solta_as_teclas', async (s) => {
  await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
  await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
  await s.segura('ArrowRight');
  await s.espera(async () => {
    const c = await s.caixas();
    return {...c, ok: c.um && c.um.x >= INICIO_UM.x + 20};
  }, 'player one walking right');
  await s.pagina.evaluate(() => document.getElementById('tela').blur());
  await s.quadros(3);
  const x = (await s.caixas()).um.x;
  await s.quadros(30);
  await s.esperaEm({x, y: 250}, INICIO_DOIS, 'player one stopped when the focus went');
  await s.solta('ArrowRight');
  // The same when the whole window loses it.
  await s.pagina.focus('#tela');
  await s.segura('ArrowLeft');
  await s.espera(async () => {
    const c = await s.caixas();
    return {...c, ok: c.um && c.um.x <= x - 20};
  }, 'player one walking left');
  await s.pagina.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await s.quadros(3);
  const x2 = (await s.caixas()).um.x;
  await s.quadros(30);
  await s.esperaEm({x: x2, y: 250}, INICIO_DOIS, 'player one stopped when the window lost it');
  await s.solta('ArrowLeft');
  await s.terminaComEscape();
});

// What a window shows during and after a match: no scrolling either way, the field whole and in
// view with the keys' line, at the largest size that fits (a whole factor from 2 up), sharp.
function medidaNaPagina() {
  const c = document.getElementById('tela').getBoundingClientRect();
  const teclas = document.getElementById('teclas').getBoundingClientRect();
  const raiz = document.scrollingElement;
  return {
    x: c.left,
    y: c.top,
    largura: c.width,
    altura: c.height,
    janela: [window.innerWidth, window.innerHeight],
    rola: raiz.scrollHeight > window.innerHeight || raiz.scrollWidth > window.innerWidth,
    teclas: teclas.height > 0 && teclas.top >= 0 && teclas.bottom <= window.innerHeight,
    nitido: getComputedStyle(document.getElementById('tela')).imageRendering,
  };
}
function confereOCampo(m, descricao) {
  const [l, h] = m.janela;
  const texto = `${descricao}: ${JSON.stringify(m)}`;
  assert.ok(!m.rola, `nothing scrolls: ${texto}`);
  assert.ok(
    m.x >= 0 && m.y >= 0 && m.x + m.largura <= l && m.y + m.altura <= h,
    `in view: ${texto}`,
  );
  assert.ok(m.teclas, `the keys in view: ${texto}`);
  assert.equal(m.nitido, 'pixelated', texto);
  assert.ok(Math.abs(m.largura / m.altura - LARGURA / ALTURA) < 0.01, `its shape: ${texto}`);
  const escala = m.largura / LARGURA;
  if (escala >= 2) assert.ok(Number.isInteger(escala), `a whole factor: ${texto}`);
  // The largest that fits: a whole factor one more would not; below 2, the window's height or
  // width is all taken.
  if (escala >= 2)
    assert.ok(
      ALTURA * (escala + 1) > h - m.y || LARGURA * (escala + 1) > l,
      `the largest: ${texto}`,
    );
  else assert.ok(m.y + m.altura >= h - 12 || m.largura >= l - 24, `the largest: ${texto}`);
}
for (const [largura, altura, maiorQue800] of [
  [480, 360, false],
  [800, 600, false],
  [1280, 720, false],
  [1366, 768, false],
  [1920, 1080, true],
  [3000, 2000, true],
]) {
  caso(
    `o_campo_cabe_em_${largura}x${altura}`,
    async (s) => {
      await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
      await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
      const m = await s.pagina.evaluate(medidaNaPagina);
      confereOCampo(m, 'playing');
      if (maiorQue800)
        assert.ok(m.largura > LARGURA, `larger than 800 × 600: ${JSON.stringify(m)}`);
      await s.segura('ArrowDown');
      await s.esperaEm({x: INICIO_UM.x, y: BAIXO}, INICIO_DOIS, 'player one at the bottom');
      await s.solta('ArrowDown');
      await s.terminaComEscape();
      confereOCampo(await s.pagina.evaluate(medidaNaPagina), 'after the match');
      // Full screen, on request; the field still fits.
      await s.pagina.click('#tela-cheia');
      await s.espera(async () => {
        const cheia = await s.pagina.evaluate(() => document.fullscreenElement !== null);
        return {cheia, ok: cheia};
      }, 'full screen');
    },
    {largura, altura},
  );
}

// A finger on a control's place, in the page's pixels.
async function lugarNaPagina(s, seletor, fx, fy) {
  return s.pagina.evaluate(
    (seletor, fx, fy) => {
      const r = document.querySelector(seletor).getBoundingClientRect();
      return {x: Math.round(r.left + r.width * fx), y: Math.round(r.top + r.height * fy)};
    },
    seletor,
    fx,
    fy,
  );
}

// On a touch screen: a pad a player, each on its own side, both at once, a corner of a pad a
// diagonal; a finger lifted lets its keys go; the End control, held, ends the match with 0.
caso(
  'os_pads_de_toque',
  async (s) => {
    const cdp = await s.pagina.createCDPSession();
    const toques = (type, pontos) =>
      cdp.send('Input.dispatchTouchEvent', {type, touchPoints: pontos});
    const visiveis = await s.pagina.evaluate(() =>
      ['pad1', 'pad2', 'terminar'].map((id) => document.getElementById(id).offsetWidth > 0),
    );
    assert.deepEqual(visiveis, [true, true, true], 'the pads and End are shown on a touch screen');
    const dizToque = await s.pagina.evaluate(() => document.getElementById('teclas').innerText);
    assert.match(dizToque, /pad/);
    assert.doesNotMatch(dizToque, /arrow keys|Escape/);
    await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
    await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
    confereOCampo(await s.pagina.evaluate(medidaNaPagina), 'with the pads');
    const um = {id: 1, ...(await lugarNaPagina(s, '#pad1', 0.2, 0.2))}; // up and left
    const dois = {id: 2, ...(await lugarNaPagina(s, '#pad2', 0.8, 0.8))}; // down and right
    await toques('touchStart', [um]);
    await toques('touchStart', [um, dois]);
    await s.esperaEm({x: 0, y: 0}, {x: DIREITA, y: BAIXO}, 'each to its own corner, both at once');
    // Player one's finger slides to the pad's right, and then is lifted.
    const direita = {id: 1, ...(await lugarNaPagina(s, '#pad1', 0.95, 0.5))};
    await toques('touchMove', [direita, dois]);
    await s.espera(async () => {
      const c = await s.caixas();
      return {...c, ok: c.um && c.um.x >= 30 && c.um.y === 0};
    }, 'player one walking right along the top');
    // touchEnd lifts the points it lists.
    await toques('touchEnd', [direita]);
    await s.quadros(3);
    const x = (await s.caixas()).um.x;
    await s.quadros(20);
    await s.esperaEm({x, y: 0}, {x: DIREITA, y: BAIXO}, 'player one stopped when lifted');
    await toques('touchEnd', []);
    const fim = {id: 3, ...(await lugarNaPagina(s, '#terminar', 0.5, 0.5))};
    await toques('touchStart', [fim]);
    await s.esperaEstado('0');
    await toques('touchEnd', []);
  },
  {largura: 844, altura: 390, toque: true},
);

// Upright, a phone is told to turn; sideways, not.
for (const [largura, altura, gire] of [
  [390, 844, true],
  [844, 390, false],
]) {
  caso(
    `o_telefone_${gire ? 'em_pe' : 'deitado'}`,
    async (s) => {
      const mostra = await s.pagina.evaluate(
        () => document.getElementById('gire').offsetHeight > 0,
      );
      assert.equal(mostra, gire, 'the hint to turn the phone');
      await s.joga();
      await esperaAsImagensDoJogo(s, 'the game drawn');
      confereOCampo(await s.pagina.evaluate(medidaNaPagina), 'playing');
    },
    {largura, altura, toque: true},
  );
}

// Gamepads: the first is player one's, the second player two's, each from the frame it is
// connected in; the d-pad and the stick past its dead zone move; Start ends the match.
function pad(indice, {eixos = [0, 0], botoes = []} = {}) {
  const b = Array.from({length: 17}, (_, i) => ({
    pressed: botoes.includes(i),
    value: botoes.includes(i) ? 1 : 0,
  }));
  return {
    index: indice,
    id: 'teste',
    connected: true,
    mapping: 'standard',
    axes: [...eixos, 0, 0],
    buttons: b,
  };
}
caso(
  'os_gamepads',
  async (s) => {
    const poe = (pads) => s.pagina.evaluate((pads) => (window.padsDoTeste = pads), pads);
    await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
    await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
    await poe([pad(0, {eixos: [-1, -1]})]);
    await s.esperaEm({x: 0, y: 0}, INICIO_DOIS, "the first pad's stick: player one, up and left");
    await poe([pad(0, {eixos: [0.3, 0.3]}), pad(1, {botoes: [13, 15]})]);
    await s.esperaEm({x: 0, y: 0}, {x: DIREITA, y: BAIXO}, "the second pad's d-pad: player two");
    await s.quadros(20);
    await s.esperaEm({x: 0, y: 0}, {x: DIREITA, y: BAIXO}, 'the stick within its dead zone: still');
    await poe([pad(0, {eixos: [0.9, 0]}), pad(1)]);
    await s.esperaEm({x: DIREITA, y: 0}, {x: DIREITA, y: BAIXO}, 'the stick past it: right');
    await poe([pad(0), pad(1, {botoes: [9]})]);
    await s.esperaEstado('0');
  },
  {pads: true},
);

// Whenever the page stops getting the keys during a match it says so over the field, until the
// game has them again; arrows and Space never scroll the page, wherever the focus is.
caso(
  'o_foco_perdido_e_dito',
  async (s) => {
    // A page long enough to scroll, as a hosting page may be.
    await s.pagina.evaluate(() => {
      const alto = document.createElement('div');
      alto.style.cssText = 'height: 3000px; flex: none';
      document.body.appendChild(alto);
    });
    await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
    await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
    const aviso = () =>
      s.pagina.evaluate(() => {
        const a = document.getElementById('aviso');
        return a.offsetHeight > 0 ? a.textContent : '';
      });
    assert.equal(await aviso(), '', 'no notice while the game has the keys');
    for (const [como, tira] of [
      ['a click beside the field', () => s.pagina.click('h1')],
      ['Tab', () => s.toca('Tab')],
      [
        'another window',
        () => s.pagina.evaluate(() => window.dispatchEvent(new FocusEvent('blur'))),
      ],
    ]) {
      await tira();
      await s.espera(async () => {
        const t = await aviso();
        return {t, ok: /click the game to go on/i.test(t)};
      }, `${como}: the notice over the field`);
      const antes = await s.pagina.evaluate(() => window.scrollY);
      for (const tecla of ['ArrowDown', ' ', 'PageDown']) await s.toca(tecla);
      await s.quadros(30); // a browser scrolls smoothly, over several frames
      assert.equal(await s.pagina.evaluate(() => window.scrollY), antes, `${como}: no scrolling`);
      await s.pagina.click('#aviso');
      await s.espera(async () => {
        const t = await aviso();
        return {t, ok: t === ''};
      }, `${como}: the notice gone once the game has the keys`);
      await s.segura('ArrowDown');
      await s.esperaEm({x: INICIO_UM.x, y: BAIXO}, INICIO_DOIS, `${como}: the keys work again`);
      await s.solta('ArrowDown');
      await s.segura('ArrowUp');
      await s.esperaEm({x: INICIO_UM.x, y: 0}, INICIO_DOIS, `${como}: and again`);
      await s.solta('ArrowUp');
    }
    await s.terminaComEscape();
  },
  {largura: 1000, altura: 900},
);

// Any picture the browser shows becomes a 32-bit BMP for the game: alpha 0 where the picture is
// fully transparent, 255 elsewhere (half transparent too); a BMP reaches the game unchanged.
caso('imagens_de_qualquer_formato', async (s) => {
  for (const [tipo, extensao, comAlfa] of [
    ['image/png', 'png', true],
    ['image/webp', 'webp', true],
    ['image/jpeg', 'jpg', false],
  ]) {
    const dados = await s.pagina.evaluate(
      (tipo, furo, comAlfa) => {
        const c = document.createElement('canvas');
        c.width = c.height = 100;
        const x = c.getContext('2d');
        x.fillStyle = 'rgb(230, 20, 20)';
        x.fillRect(0, 0, 100, 100);
        x.clearRect(furo.x, furo.y, furo.l, furo.h);
        if (comAlfa) {
          x.fillStyle = 'rgba(230, 20, 20, 0.5)';
          x.clearRect(0, 90, 100, 10);
          x.fillRect(0, 90, 100, 10);
        }
        return c.toDataURL(tipo, 1).split(',')[1];
      },
      tipo,
      FURO_UM,
      comAlfa,
    );
    const original = bmp(true);
    const nome = `retrato.${extensao}`;
    await s.pagina.evaluate((nome) => {
      window.antesDaPartida = (FS) => {
        window.lidos = [
          Array.from(FS.readFile('/player one/' + nome)),
          Array.from(FS.readFile('/player two/dois.bmp')),
        ];
      };
    }, nome);
    await s.joga({
      um: s.arquivo(nome, Buffer.from(dados, 'base64')),
      dois: s.arquivo('dois.bmp', original),
    });
    await s.esperaEm(INICIO_UM, INICIO_DOIS, `${tipo}: both at their start places, whole`);
    const [um, dois] = (await s.pagina.evaluate(() => window.lidos)).map((b) => Buffer.from(b));
    assert.ok(dois.equals(original), 'the BMP reaches the game unchanged');
    assert.equal(um.toString('latin1', 0, 2), 'BM', tipo);
    assert.equal(um.readUInt16LE(28), 32, `${tipo}: 32 bits a pixel`);
    assert.equal(um.readInt32LE(18), 100);
    assert.equal(um.readInt32LE(22), 100);
    const alfa = (x, y) => um[um.readUInt32LE(10) + ((99 - y) * 100 + x) * 4 + 3];
    assert.equal(alfa(5, 5), 255, `${tipo}: opaque`);
    assert.equal(alfa(5, 95), 255, `${tipo}: half transparent, or opaque, is opaque`);
    if (comAlfa) {
      assert.equal(alfa(FURO_UM.x + 5, FURO_UM.y + 5), 0, `${tipo}: transparent`);
      const furo = await s.pagina.evaluate(
        (x, y) =>
          Array.from(
            document.getElementById('tela').getContext('2d').getImageData(x, y, 1, 1).data,
          ),
        INICIO_UM.x + FURO_UM.x + 5,
        INICIO_UM.y + FURO_UM.y + 5,
      );
      assert.deepEqual(furo, [0, 0, 0, 255], `${tipo}: the field through the transparent hole`);
    }
    await s.terminaComEscape();
  }
});

// Beside each picker, a control gives back the game's own picture.
caso('a_imagem_do_jogo_de_volta', async (s) => {
  await (await s.pagina.$('#imagem1')).uploadFile(s.arquivo('um.bmp', bmp(false)));
  await (await s.pagina.$('#imagem2')).uploadFile(s.arquivo('dois.bmp', bmp(true)));
  await s.pagina.click('#painel summary');
  await s.pagina.click('#propria1');
  await s.joga();
  await esperaAsImagensDoJogo(s, "player one's own picture back", [true, false]);
  await s.esperaEm(null, INICIO_DOIS, "player two's chosen one");
  await s.terminaComEscape();
  await s.pagina.click('#propria2');
  await s.joga();
  await esperaAsImagensDoJogo(s, "both the game's own");
  await s.terminaComEscape();
});

// Words for a player in a browser: no exit status in the prose, no command to type, no path of
// the page's own.
async function confereAsPalavras(s) {
  const t = await s.pagina.evaluate(() => document.body.innerText);
  assert.doesNotMatch(t, /exit status|status -?\d/i, t);
  assert.doesNotMatch(t, /\/player (one|two)|Arquivos\/Imagens|\.\/play\.sh/, t);
  assert.doesNotMatch(t, /^\s*(convert|magick) /m, t);
  return t;
}

// A picture the game cannot find: the game's own picture named as such, and -1.
caso('imagem_que_falta', async (s) => {
  await s.pagina.evaluate(() => {
    window.antesDaPartida = (FS) => FS.unlink('/Arquivos/Imagens/Objeto2.bmp');
  });
  await s.joga();
  const t = await s.esperaEstado('-1');
  assert.match(t.mensagem, /Could not load the game's own picture for player two: /);
  assert.match(t.mensagem, /No such file or directory/);
  assert.ok(t.mensagemVisivel, 'the message is shown');
  await confereAsPalavras(s);
});

// A file that is no picture at all, before any match: the game's refusal, named by the player's
// own file, and what to do; -1 in estado alone.
caso('imagem_recusada', async (s) => {
  await s.joga({um: s.arquivo('retrato.bmp', 'no picture, just words\n')});
  const t = await s.esperaEstado('-1');
  assert.match(t.mensagem, /Could not load the image "retrato\.bmp" you chose for player one: /);
  assert.ok(t.mensagemVisivel, 'the message is shown');
  const pagina = await confereAsPalavras(s);
  assert.match(pagina, /pick another picture/);
  assert.doesNotMatch(pagina, /The match is over/);
});

// A file over the game's 64 MiB is refused by the game's own check, and the page reads no more
// of it than the check needs.
caso('imagem_grande_demais', async (s) => {
  const caminho = s.arquivo('enorme.bmp', '');
  fs.truncateSync(caminho, 200 * 1024 * 1024); // sparse: costs no disk
  await s.joga({dois: caminho});
  const t = await s.esperaEstado('-1');
  assert.match(t.mensagem, /"enorme\.bmp" you chose for player two: .*64 MiB/s);
  await confereAsPalavras(s);
});

// Served, the page installs as an app (a manifest with icons, a service worker) and, after its
// first visit, reloads and plays with no server at all.
caso('instalavel_e_sem_rede', async (s) => {
  await s.pagina.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await s.espera(async () => {
    const r = await s.pagina.evaluate(async () => ({
      controla: !!navigator.serviceWorker.controller,
      guardados: (
        await Promise.all(
          (await caches.keys()).map(async (k) => (await (await caches.open(k)).keys()).length),
        )
      ).reduce((a, b) => a + b, 0),
    }));
    return {...r, ok: r.guardados >= 9};
  }, 'the service worker keeping the files');
  const cdp = await s.pagina.createCDPSession();
  const {installabilityErrors: erros} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(erros, [], 'installable');
  const manifesto = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifesto.errors, [], 'the manifest');
  s.servidor.closeAllConnections();
  await new Promise((pronto) => s.servidor.close(pronto));
  s.servidor = null;
  await s.pagina.setOfflineMode(true);
  await s.pagina.reload();
  await s.pagina.waitForFunction(() => !document.getElementById('jogar').disabled, {
    timeout: PRAZO,
  });
  await s.joga();
  await esperaAsImagensDoJogo(s, 'offline: the game drawn');
  await s.terminaComEscape();
});

// Opened from disk, the page says it must be served, and how.
caso(
  'aberta_do_disco',
  async (s) => {
    await s.espera(async () => {
      const t = await s.pagina.evaluate(() => document.body.innerText);
      return {t, ok: /must be served/.test(t) && /python3 -m http\.server/.test(t)};
    }, 'the page says it must be served');
    assert.ok(await s.pagina.evaluate(() => document.getElementById('jogar').disabled), 'no Play');
  },
  {doDisco: true},
);

// With JavaScript off: a message saying so, and no Play to press.
caso(
  'sem_javascript',
  async (s) => {
    const r = await s.pagina.evaluate(() => ({
      texto: document.body.innerText,
      jogar: document.getElementById('jogar').disabled,
    }));
    assert.match(r.texto, /turn\s+JavaScript on/);
    assert.ok(r.jogar, 'Play is disabled');
  },
  {semJavaScript: true},
);

// For screen readers: the field named, the page's state announced as it changes; and player
// two's keys told as places on the keyboard.
caso('para_leitores_de_tela', async (s) => {
  const arvore = await s.pagina.accessibility.snapshot({interestingOnly: false});
  const nos = [];
  const percorre = (n) => {
    nos.push(n);
    (n.children || []).forEach(percorre);
  };
  percorre(arvore);
  assert.ok(
    nos.some((n) => n.role === 'image' || n.role === 'img') &&
      nos.some((n) => /field/i.test(n.name || '') && /image|img/.test(n.role)),
    'the field, named',
  );
  const falas = await s.pagina.evaluate(() =>
    ['situacao', 'fim'].map((id) => {
      const vivo = document.getElementById(id).closest('[aria-live]');
      return vivo && vivo.getAttribute('aria-live');
    }),
  );
  assert.deepEqual(falas, ['polite', 'polite'], 'the state, announced');
  await s.joga();
  await s.espera(async () => {
    const t = await s.pagina.evaluate(() => document.getElementById('falas').innerText);
    return {t, ok: /Playing/.test(t)};
  }, 'playing, announced');
  await s.terminaComEscape();
  const fim = await s.pagina.evaluate(() => document.getElementById('falas').innerText);
  assert.match(fim, /The match is over/);
  const teclas = await s.pagina.evaluate(() => document.getElementById('teclas').innerText);
  assert.match(teclas, /W, A, S and D[^.]*whatever letters/);
});

// No 2D context for the screen: the library's message, and -1.
caso(
  'sem_contexto_2d',
  async (s) => {
    await s.joga();
    const t = await s.esperaEstado('-1');
    assert.match(t.mensagem, /The page's canvas gives no 2D drawing context/);
    assert.ok(t.mensagemVisivel, 'the message is shown');
  },
  {semContexto2d: true},
);

// The zip holds one folder, which plays served from a subfolder, asking for nothing outside it;
// once loaded, it plays offline.
caso(
  'o_zip_serve_em_qualquer_pasta_e_nada_pede_de_fora',
  async (s) => {
    const enderecos = s.pedidos.map((u) => new URL(u));
    assert.ok(enderecos.length >= 3, JSON.stringify(s.pedidos));
    for (const u of enderecos)
      assert.ok(u.href.startsWith(s.endereco), `asked outside its folder: ${u.href}`);
    await s.pagina.setOfflineMode(true);
    for (let vez = 0; vez < 2; ++vez) {
      await s.joga();
      await s.espera(async () => {
        const c = await s.caixas();
        return {...c, ok: c.outros > 1000};
      }, 'the pictures drawn, offline');
      await s.terminaComEscape();
    }
    for (const u of s.pedidos)
      assert.ok(u.startsWith(s.endereco), `asked outside its folder: ${u}`);
  },
  {zip: true, base: '/a site/games/'},
);

async function roda(nome) {
  const c = CASOS.get(nome);
  if (!c) throw new Error(`no case ${nome}; --lista names them`);
  let pasta = null;
  const opcoes = {...c.opcoes};
  if (opcoes.zip) {
    pasta = fs.mkdtempSync(path.join(os.tmpdir(), 'jogo-web-zip-'));
    const zip = path.join(exige('JOGO_WEB_PAGINA'), 'jogo-web.zip');
    const nomes = execFileSync('unzip', ['-Z1', zip], {encoding: 'utf8'}).trim().split('\n');
    for (const n of nomes)
      assert.ok(n === 'jogo-web/' || n.startsWith('jogo-web/'), `outside its folder: ${n}`);
    execFileSync('unzip', ['-q', zip, '-d', pasta]);
    opcoes.pasta = path.join(pasta, 'jogo-web');
    delete opcoes.zip;
  }
  const s = await Sessao.abre(opcoes);
  try {
    await c.corpo(s);
    assert.deepEqual(s.erros, [], 'errors in the page');
    // A page opened from disk, or with no JavaScript, loads no build at all.
    const wasm = new Set(
      s.pedidos.filter((u) => u.endsWith('.wasm')).map((u) => path.posix.basename(u)),
    );
    const esperado = c.opcoes.doDisco || c.opcoes.semJavaScript ? [] : [WASM[CONSTRUCAO]];
    assert.deepEqual([...wasm], esperado, `the ${CONSTRUCAO} build loaded, alone`);
  } finally {
    await s.fecha();
    if (pasta) fs.rmSync(pasta, {recursive: true, force: true});
  }
}

const [argumento] = process.argv.slice(2);
if (argumento === '--lista') {
  console.log([...CASOS.keys()].join('\n'));
} else {
  // A deadline of its own, below ctest's, so that the browser is always closed by us.
  const prazo = setTimeout(() => {
    console.error(`${argumento}: took longer than 150 s`);
    process.exit(1);
  }, 150000);
  try {
    await roda(argumento);
    console.log(`${argumento}: passed`);
    clearTimeout(prazo);
  } catch (erro) {
    console.error(`${argumento}: FAILED\n${erro.stack || erro}`);
    clearTimeout(prazo);
    process.exitCode = 1;
  }
}
