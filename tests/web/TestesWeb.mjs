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
      defaultViewport: {width: largura, height: altura},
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
caso('as_imagens_do_jogo_nos_seus_lugares_e_outra_partida', async (s) => {
  const imagens = path.join(exige('JOGO_FONTES'), 'Arquivos', 'Imagens');
  const esperado = [
    ['Objeto1.bmp', INICIO_UM],
    ['Objeto2.bmp', INICIO_DOIS],
  ].map(([nome, lugar]) => ({lugar, ...decodifica(fs.readFileSync(path.join(imagens, nome)))}));
  for (let vez = 1; vez <= 2; ++vez) {
    await s.joga();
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
        ok: r.diferentes === 0 && r.fora === 0 && r.largura === LARGURA && r.altura === ALTURA,
      };
    }, `match ${vez}: both pictures at their start places, pixel for pixel`);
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

// A key pressed and released between two frames is seen by one pass: one pixel. A tapped
// Escape ends the match.
caso('um_toque_move_um_pixel', async (s) => {
  await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
  await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
  await s.toca('ArrowRight');
  for (let i = 0; i < 3; ++i) {
    await s.toca('d');
    await s.quadros(4); // taps within one frame would be one tap
  }
  const um = {x: INICIO_UM.x + 1, y: 250},
    dois = {x: INICIO_DOIS.x + 3, y: 250};
  await s.esperaEm(um, dois, 'one pixel a tap');
  await s.quadros(15);
  await s.esperaEm(um, dois, 'and no more');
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

// On a page too small for the canvas, the canvas is scaled down, sharp; the arrows and the space
// bar move the players, not the page.
caso(
  'pagina_pequena',
  async (s) => {
    await s.joga({um: s.arquivo('um.bmp', bmp(false)), dois: s.arquivo('dois.bmp', bmp(true))});
    await s.esperaEm(INICIO_UM, INICIO_DOIS, 'start');
    const medida = await s.pagina.evaluate(() => {
      const c = document.getElementById('tela');
      return {
        largura: c.getBoundingClientRect().width,
        janela: window.innerWidth,
        nitido: getComputedStyle(c).imageRendering,
        rola: document.scrollingElement.scrollHeight > window.innerHeight,
      };
    });
    assert.ok(medida.largura <= medida.janela && medida.largura < LARGURA, JSON.stringify(medida));
    assert.equal(medida.nitido, 'pixelated');
    assert.ok(medida.rola, 'the page is taller than the window, so it could scroll');
    const antes = await s.pagina.evaluate(() => window.scrollY);
    await s.segura('ArrowDown', ' ');
    await s.espera(async () => {
      const c = await s.caixas();
      return {...c, ok: c.um && c.um.y >= INICIO_UM.y + 30};
    }, 'player one walking down');
    await s.solta('ArrowDown', ' ');
    await s.toca('PageDown');
    assert.equal(await s.pagina.evaluate(() => window.scrollY), antes, 'the page did not scroll');
    await s.terminaComEscape();
  },
  {largura: 480, altura: 360},
);

// A picture the game cannot find, and one it refuses: the message names the file, in the page's
// own text, and the status is -1.
caso('imagem_que_falta', async (s) => {
  await s.pagina.evaluate(() => {
    window.antesDaPartida = (FS) => FS.unlink('/Arquivos/Imagens/Objeto2.bmp');
  });
  await s.joga();
  const t = await s.esperaEstado('-1');
  assert.match(t.mensagem, /Could not load the image "Arquivos\/Imagens\/Objeto2\.bmp"/);
  assert.match(t.mensagem, /No such file or directory/);
  assert.ok(t.mensagemVisivel, 'the message is shown');
});

caso('imagem_recusada', async (s) => {
  const png = fs.readFileSync(path.join(exige('JOGO_FONTES'), 'instalacao', 'icones', '48.png'));
  await s.joga({um: s.arquivo('retrato.bmp', png)});
  const t = await s.esperaEstado('-1');
  assert.match(t.mensagem, /Could not load the image "\/player one\/retrato\.bmp"/);
  assert.match(t.mensagem, /The game reads BMP files.*convert picture\.png Objeto1\.bmp/s);
  assert.ok(t.mensagemVisivel, 'the message is shown');
});

// A file over the game's 64 MiB is refused by the game's own check, and the page reads no more
// of it than the check needs.
caso('imagem_grande_demais', async (s) => {
  const caminho = s.arquivo('enorme.bmp', '');
  fs.truncateSync(caminho, 200 * 1024 * 1024); // sparse: costs no disk
  await s.joga({dois: caminho});
  const t = await s.esperaEstado('-1');
  assert.match(t.mensagem, /Could not load the image "\/player two\/enorme\.bmp": .*64 MiB/s);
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
    const wasm = s.pedidos.filter((u) => u.endsWith('.wasm')).map((u) => path.posix.basename(u));
    assert.deepEqual(wasm, [WASM[CONSTRUCAO]], `the ${CONSTRUCAO} build loaded, alone`);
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
