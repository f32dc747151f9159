#!/usr/bin/env bash
# Writes the fuzz target's seed corpus into fuzz/corpus/: one small file of every kind the
# picture check accepts. The corpus is committed; run this after changing what the check accepts.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/dependencias.sh
garante_pacotes "${PACOTES_JOGO[@]}" "${PACOTES_TESTES[@]}"
configura_build_de_testes
cmake --build build --target gera_corpus -j "$(nproc)"
rm -rf fuzz/corpus
mkdir fuzz/corpus
build/fuzz/gera_corpus fuzz/corpus
ls fuzz/corpus
