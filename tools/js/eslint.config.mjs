// ESLint's rules for the tree's JavaScript (tools/lint.sh runs it from the tree's root, with the
// modules package-lock.json beside this file pins). Prettier, with ../../.prettierrc.json, owns
// the layout; these rules are about meaning.
import js from '@eslint/js';
import globals from 'globals';

// What emscripten's output gives the code of a --js-library: its runtime, and the program's
// exported C functions by their names with an underscore.
const emscripten = {
  mergeInto: 'readonly',
  LibraryManager: 'readonly',
  Module: 'readonly',
  Asyncify: 'readonly',
  HEAPU8: 'readonly',
  UTF8ToString: 'readonly',
  _web_tecla: 'readonly',
  _web_solta_todas: 'readonly',
};

export default [
  js.configs.recommended,
  {
    rules: {
      eqeqeq: 'error',
      'no-var': 'error',
      'prefer-const': 'error',
      'no-unused-vars': ['error', {argsIgnorePattern: '^_'}],
    },
  },
  {
    // A library's functions are copied one by one into the program: each object named $x in it
    // becomes a variable x there, shared by the functions that list it in their __deps.
    files: ['web/allegro/*.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: {
        ...globals.browser,
        ...emscripten,
        tela: 'writable',
        teclado: 'readonly',
        teclado_segura: 'readonly',
        teclado_troca: 'readonly',
      },
    },
  },
  {
    files: ['web/pagina.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: {...globals.browser, criaJogo: 'readonly'},
    },
  },
  {
    files: ['web/servico.js'],
    languageOptions: {ecmaVersion: 2020, sourceType: 'script', globals: globals.serviceworker},
  },
  {
    // Node programs, some of whose functions run in the page they drive.
    files: ['tests/**/*.mjs', 'bench/**/*.mjs'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: {...globals.node, ...globals.browser},
    },
  },
];
