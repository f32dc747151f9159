// The page's service worker: keeps the page's files, so that after its first visit the page loads
// and plays with no network. The files are answered from this build's own cache first; a new
// build, whose worker differs by its VERSAO (written by tools/web.sh from the files' contents),
// fills a cache of its own and removes the old ones.
'use strict';
const VERSAO = '@VERSAO@';
const CACHE = 'jogo-' + VERSAO;
const ARQUIVOS = [
  './',
  'index.html',
  'pagina.js',
  'jogo.js',
  // Both builds of the game: the page picks one by what the browser validates, and a worker
  // that guessed otherwise would leave it nothing to play offline.
  'jogo-simd.wasm',
  'jogo.wasm',
  'jogo.data',
  'manifest.webmanifest',
  'icone-192.png',
  'icone-512.png',
];

self.addEventListener('install', function (evento) {
  evento.waitUntil(
    caches
      .open(CACHE)
      .then(function (cache) {
        return cache.addAll(ARQUIVOS);
      })
      .then(function () {
        return self.skipWaiting();
      }),
  );
});

self.addEventListener('activate', function (evento) {
  evento.waitUntil(
    caches
      .keys()
      .then(function (nomes) {
        return Promise.all(
          nomes
            .filter(function (n) {
              return n.startsWith('jogo-') && n !== CACHE;
            })
            .map(function (n) {
              return caches.delete(n);
            }),
        );
      })
      .then(function () {
        return self.clients.claim();
      }),
  );
});

self.addEventListener('fetch', function (evento) {
  if (evento.request.method !== 'GET') return;
  evento.respondWith(
    caches.open(CACHE).then(function (cache) {
      return cache.match(evento.request, {ignoreSearch: true}).then(function (guardada) {
        return guardada || fetch(evento.request);
      });
    }),
  );
});
