// What the page costs in headless Chromium, in one of two measures; each prints one JSON object.
//   node MedeWeb.mjs PAGE_FOLDER CHROMIUM NODE_MODULES quadros [FRAMES]
//     Frames in the real page, for the SIMD build and for the plain one (the page made to see no
//     SIMD): each frame from the display's callback that resumes the game to the return of the
//     present's putImageData, so the pass plus the present without the wait for the display;
//     and the putImageData alone. FRAMES (default 300) of each, the first 30 left out.
//   node MedeWeb.mjs PAGE_FOLDER CHROMIUM NODE_MODULES carga [LOADS]
//     From the start of the page's load to its first frame (Play pressed as soon as it can be),
//     LOADS times (default 9); then the page's memory after two seconds of play, beside an empty
//     page's, each renderer found by the process id the browser gives for its page.
// The server sends the headers that isolate the page, for the clock's finest grain (5 µs, not
// 100); the page's own code is unchanged.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

const [pasta, chromium, modulos, medida, quantosTexto] = process.argv.slice(2);
if (!pasta || !chromium || !modulos || !['quadros', 'carga'].includes(medida)) {
  console.error('usage: node MedeWeb.mjs PAGE_FOLDER CHROMIUM NODE_MODULES quadros|carga [N]');
  process.exit(2);
}
const quantos = Number(quantosTexto || (medida === 'quadros' ? 300 : 9));
const puppeteer = createRequire(path.resolve(modulos, 'modulos.js'))('puppeteer-core');
const TIPOS = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};
const ISOLADA = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

const servidor = http.createServer((pedido, resposta) => {
  const nome =
    decodeURIComponent(new URL(pedido.url, 'http://127.0.0.1').pathname).slice(1) || 'index.html';
  if (nome === 'vazia') {
    // the same browser's floor: a page with nothing in it
    resposta.writeHead(200, {'Content-Type': 'text/html', ...ISOLADA});
    resposta.end('<!DOCTYPE html><title>empty</title>');
    return;
  }
  const arquivo = nome.split('/').includes('..') ? '/nonexistent' : path.join(pasta, nome);
  fs.readFile(arquivo, (erro, dados) => {
    resposta.writeHead(erro ? 404 : 200, {
      'Content-Type': TIPOS[path.extname(arquivo)] || '',
      ...ISOLADA,
    });
    resposta.end(erro ? undefined : dados);
  });
});
await new Promise((pronto) => servidor.listen(0, '127.0.0.1', pronto));
const endereco = `http://127.0.0.1:${servidor.address().port}/`;
const perfil = fs.mkdtempSync(path.join(os.tmpdir(), 'jogo-bench-web-'));

// The kernel's count for a process, in KiB.
function kib(pid, campo) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const linha = status.split('\n').find((l) => l.startsWith(campo + ':'));
  return linha ? Number(linha.split(/\s+/)[1]) : 0;
}

// The process id of the renderer that holds a page's main frame, as the browser names it in a
// trace's first event.
async function processoDa(pagina) {
  await pagina.tracing.start({categories: ['disabled-by-default-devtools.timeline']});
  const bytes = await pagina.tracing.stop();
  const eventos = JSON.parse(Buffer.from(bytes).toString('utf8')).traceEvents;
  const inicio = eventos.find((e) => e.name === 'TracingStartedInBrowser');
  const quadros = (inicio && inicio.args.data.frames) || [];
  const principal = quadros.find((q) => !q.parent) || quadros[0];
  if (!principal || !principal.processId)
    throw new Error('the trace names no renderer for the page');
  return principal.processId;
}

// Before any of the page's scripts: the clocks around the display's callbacks and the present,
// Play pressed as soon as the page allows it, and, when asked, no SIMD seen.
function instrumenta({semSimd}) {
  if (semSimd) WebAssembly.validate = () => false;
  const medidas = {quadros: [], apresentacoes: [], primeiroQuadro: undefined};
  window.medidas = medidas;
  let quadro = null,
    inicio = null;
  const pede = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (chamada) =>
    pede((t) => {
      if (t !== quadro) {
        // the first callback of a shown frame
        quadro = t;
        inicio = performance.now();
      }
      chamada(t);
    });
  const poe = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...argumentos) {
    const antes = performance.now();
    const r = poe.apply(this, argumentos);
    const depois = performance.now();
    if (medidas.primeiroQuadro === undefined) medidas.primeiroQuadro = depois;
    medidas.apresentacoes.push(depois - antes);
    if (inicio !== null) medidas.quadros.push(depois - inicio);
    inicio = null;
    return r;
  };
  const aperta = () => {
    const b = document.getElementById('jogar');
    if (b && !b.disabled) b.click();
    else setTimeout(aperta, 1);
  };
  document.addEventListener('DOMContentLoaded', aperta);
}

const argumentos = ['--window-size=1000,900'];
if (process.getuid && process.getuid() === 0) argumentos.push('--no-sandbox');
const navegador = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  pipe: true,
  args: argumentos,
  userDataDir: perfil,
  defaultViewport: {width: 1000, height: 900},
});

async function abre(opcoes) {
  const pagina = await navegador.newPage();
  await pagina.setCacheEnabled(false);
  const wasm = [];
  pagina.on('request', (p) => {
    if (p.url().endsWith('.wasm')) wasm.push(path.basename(p.url()));
  });
  await pagina.evaluateOnNewDocument(instrumenta, opcoes);
  await pagina.goto(endereco);
  if (!(await pagina.evaluate(() => self.crossOriginIsolated)))
    throw new Error('the page is not isolated: its clock would be 100 µs coarse');
  return {pagina, wasm};
}

const ordena = (v) => v.slice().sort((a, b) => a - b);
const resumo = (v) => {
  const o = ordena(v);
  return {
    mediana: o[Math.floor(o.length / 2)],
    media: v.reduce((a, b) => a + b, 0) / v.length,
    p90: o[Math.floor(o.length * 0.9)],
    n: v.length,
  };
};

const resultado = {};
try {
  if (medida === 'quadros') {
    for (const [nome, semSimd] of [
      ['simd', false],
      ['simples', true],
    ]) {
      const {pagina, wasm} = await abre({semSimd});
      await pagina.waitForFunction(
        (n) => window.medidas.quadros.length >= n,
        {timeout: 60000, polling: 100},
        quantos + 30,
      );
      const m = await pagina.evaluate(() => window.medidas);
      resultado[nome] = {
        wasm,
        quadro_us: resumo(m.quadros.slice(30).map((x) => x * 1000)),
        apresentacao_us: resumo(m.apresentacoes.slice(30).map((x) => x * 1000)),
      };
      await pagina.close();
    }
  } else {
    const vazia = await navegador.newPage();
    await vazia.goto(endereco + 'vazia');
    await new Promise((r) => setTimeout(r, 2000));
    const pidVazia = await processoDa(vazia);
    resultado.vazia = {pid: pidVazia, rss_kib: kib(pidVazia, 'VmRSS')};
    resultado.cargas_ms = [];
    for (let i = 0; i < quantos; ++i) {
      const {pagina, wasm} = await abre({semSimd: false});
      await pagina.waitForFunction(() => window.medidas.primeiroQuadro !== undefined, {
        timeout: 60000,
      });
      resultado.cargas_ms.push(await pagina.evaluate(() => window.medidas.primeiroQuadro));
      if (i === quantos - 1) {
        await new Promise((r) => setTimeout(r, 2000)); // two seconds of play
        const metricas = await pagina.metrics();
        const pid = await processoDa(pagina);
        if (pid === pidVazia)
          throw new Error('the game and the empty page share a renderer: no measure of either');
        resultado.jogo = {
          pid,
          wasm,
          rss_kib: kib(pid, 'VmRSS'),
          pico_kib: kib(pid, 'VmHWM'),
          heap_js_kib: Math.round(metricas.JSHeapUsedSize / 1024),
        };
      }
      await pagina.close();
    }
    await vazia.close();
  }
} finally {
  await navegador.close().catch(() => {});
  servidor.closeAllConnections();
  servidor.close();
  fs.rmSync(perfil, {recursive: true, force: true});
}
console.log(JSON.stringify(resultado));
