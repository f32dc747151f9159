// What the page costs in headless Chromium: from the start of the page's load to its first frame
// on the canvas (Play pressed as soon as it can be), and the page's memory once the match runs
// (the renderer process's resident and peak memory, from the kernel, beside an empty page's, and
// the JS heap). Prints
// one JSON object.
//   node MedeWeb.mjs PAGE_FOLDER CHROMIUM NODE_MODULES [LOADS]
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {createRequire} from 'node:module';

const [pasta, chromium, modulos, vezesTexto = '9'] = process.argv.slice(2);
if (!pasta || !chromium || !modulos) {
  console.error('usage: node MedeWeb.mjs PAGE_FOLDER CHROMIUM NODE_MODULES [LOADS]');
  process.exit(2);
}
const vezes = Number(vezesTexto);
const puppeteer = createRequire(path.resolve(modulos, 'modulos.js'))('puppeteer-core');
const TIPOS = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

const servidor = http.createServer((pedido, resposta) => {
  const nome = new URL(pedido.url, 'http://127.0.0.1').pathname.slice(1) || 'index.html';
  if (nome === 'vazia') {
    // the same browser's floor: a page with nothing in it
    resposta.writeHead(200, {'Content-Type': 'text/html'});
    resposta.end('<!DOCTYPE html><title>empty</title>');
    return;
  }
  const arquivo = path.join(pasta, path.basename(nome));
  fs.readFile(arquivo, (erro, dados) => {
    resposta.writeHead(erro ? 404 : 200, {'Content-Type': TIPOS[path.extname(arquivo)] || ''});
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

// Chromium's renderers: the browser's descendants started with --type=renderer.
function renderizadores(raiz) {
  const filhos = new Map();
  for (const d of fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const pai = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!filhos.has(pai)) filhos.set(pai, []);
      filhos.get(pai).push(Number(d));
    } catch {
      // gone meanwhile
    }
  }
  const achados = [],
    fila = [raiz];
  while (fila.length) {
    const p = fila.shift();
    for (const f of filhos.get(p) || []) {
      fila.push(f);
      try {
        if (fs.readFileSync(`/proc/${f}/cmdline`, 'utf8').includes('--type=renderer'))
          achados.push(f);
      } catch {
        // gone meanwhile
      }
    }
  }
  return achados;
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
const resultado = {cargas_ms: [], memoria: null, vazia_kib: 0};
// The renderer that holds the most, of those the browser runs now.
const maiorRenderizador = () =>
  renderizadores(navegador.process().pid)
    .map((p) => ({rss: kib(p, 'VmRSS'), pico: kib(p, 'VmHWM')}))
    .sort((a, b) => b.rss - a.rss)[0];
try {
  const vazia = await navegador.newPage();
  await vazia.goto(endereco + 'vazia');
  await new Promise((r) => setTimeout(r, 2000));
  resultado.vazia_kib = maiorRenderizador().rss;
  await vazia.close();
  for (let i = 0; i < vezes; ++i) {
    const pagina = await navegador.newPage();
    await pagina.setCacheEnabled(false);
    // Play pressed as soon as the page allows it; the first frame is the first putImageData.
    await pagina.evaluateOnNewDocument(() => {
      const original = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...a) {
        if (window.primeiroQuadro === undefined) window.primeiroQuadro = performance.now();
        return original.apply(this, a);
      };
      const aperta = () => {
        const b = document.getElementById('jogar');
        if (b && !b.disabled) b.click();
        else setTimeout(aperta, 1);
      };
      document.addEventListener('DOMContentLoaded', aperta);
    });
    await pagina.goto(endereco);
    await pagina.waitForFunction(() => window.primeiroQuadro !== undefined, {timeout: 60000});
    resultado.cargas_ms.push(await pagina.evaluate(() => window.primeiroQuadro));
    if (i === vezes - 1) {
      await new Promise((r) => setTimeout(r, 2000)); // two seconds of play
      const metricas = await pagina.metrics();
      const maior = maiorRenderizador();
      resultado.memoria = {
        renderizador_kib: maior.rss,
        pico_kib: maior.pico,
        heap_js_kib: Math.round(metricas.JSHeapUsedSize / 1024),
      };
    }
    await pagina.close();
  }
} finally {
  await navegador.close().catch(() => {});
  servidor.closeAllConnections();
  servidor.close();
  fs.rmSync(perfil, {recursive: true, force: true});
}
console.log(JSON.stringify(resultado));
