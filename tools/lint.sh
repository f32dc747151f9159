#!/usr/bin/env bash
# Lint: tools/lint.sh BUILD_DIRECTORY. The C and C++ sources against the tree's .clang-format,
# every shell script through shellcheck, every Python script through pyflakes and pycodestyle (at
# the tree's 100 columns), every JavaScript file through ESLint (tools/js/eslint.config.mjs) and
# Prettier (.prettierrc.json), and every C++ source of ours the build compiles (from the build's
# compile_commands.json) through clang-tidy with the tree's .clang-tidy, one job a core.
# Any finding fails. Nothing in the tree is changed; in the build, only BUILD_DIRECTORY/lint-js,
# where ESLint and Prettier are installed as tools/js/package-lock.json pins them (npm ci, again
# only when the lock changes). CLANG_FORMAT, CLANG_TIDY, SHELLCHECK, PYFLAKES, PYCODESTYLE,
# PYTHON3 and NPM name the tools when they are not the ones on the PATH.
set -euo pipefail
build=$(cd "${1:?usage: tools/lint.sh BUILD_DIRECTORY}" && pwd)
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
clang_tidy=${CLANG_TIDY:-clang-tidy}
shellcheck=${SHELLCHECK:-shellcheck}
pyflakes=${PYFLAKES:-pyflakes3}
pycodestyle=${PYCODESTYLE:-pycodestyle}
python3=${PYTHON3:-python3}
npm=${NPM:-npm}
comandos="$build/compile_commands.json"
[ -f "$comandos" ] || {
    echo "lint: no $comandos: configure the build with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
    exit 2
}
# Ours is what git tracks; a tree without its history cannot tell.
mapfile -t nossos < <(git ls-files)
[ ${#nossos[@]} -gt 0 ] || { echo "lint: $PWD is not a git checkout" >&2; exit 2; }
status=0

mapfile -t cpp < <(git ls-files '*.cpp' '*.c' '*.h')
echo "lint: clang-format, ${#cpp[@]} files"
"$clang_format" --dry-run -Werror "${cpp[@]}" || status=1

# Scripts by name or by their first line, whatever their extension.
mapfile -t scripts < <(for f in "${nossos[@]}"; do
    case $f in
    *.sh) echo "$f" ;;
    *) [ -f "$f" ] && head -c 64 "$f" | head -n1 | grep -qE '^#!.*\b(ba|da)?sh\b' && echo "$f" ;;
    esac
done)
echo "lint: shellcheck, ${#scripts[@]} scripts"
"$shellcheck" -x "${scripts[@]}" || status=1

mapfile -t python < <(for f in "${nossos[@]}"; do
    case $f in
    *.py) echo "$f" ;;
    *) [ -f "$f" ] && head -c 64 "$f" | head -n1 | grep -qE '^#!.*\bpython' && echo "$f" ;;
    esac
done)
echo "lint: pyflakes and pycodestyle, ${#python[@]} scripts"
if [ ${#python[@]} -gt 0 ]; then
    "$pyflakes" "${python[@]}" || status=1
    "$pycodestyle" --max-line-length=100 "${python[@]}" || status=1
fi

mapfile -t js < <(git ls-files '*.js' '*.mjs')
echo "lint: eslint and prettier, ${#js[@]} files"
if [ ${#js[@]} -gt 0 ]; then
    # ESLint finds the modules its configuration imports beside that file.
    ferramentas=$build/lint-js
    tests/web/modulos.sh "$npm" "$ferramentas" tools/js
    cp tools/js/eslint.config.mjs "$ferramentas/"
    "$ferramentas/node_modules/.bin/eslint" --config "$ferramentas/eslint.config.mjs" "${js[@]}" ||
        status=1
    "$ferramentas/node_modules/.bin/prettier" --check --log-level warn "${js[@]}" || status=1
fi

# The tracked sources the build compiles, each once however many targets compile it; sources the
# build generates are not ours.
mapfile -t fontes < <("$python3" - "$comandos" "$PWD" <<'PY' | grep -Fx -f <(printf '%s\n' "${nossos[@]}")
import json, os, sys
print("\n".join(sorted({os.path.relpath(os.path.join(e["directory"], e["file"]), sys.argv[2])
                        for e in json.load(open(sys.argv[1]))})))
PY
)
[ ${#fontes[@]} -gt 0 ] || { echo "lint: $comandos names no source of ours" >&2; exit 2; }
echo "lint: clang-tidy, ${#fontes[@]} files"
# Each file's findings printed whole once it is done, so that parallel jobs do not mix them.
# shellcheck disable=SC2016 # expanded by the inner shell
printf '%s\0' "${fontes[@]}" |
    xargs -0 -P "$(nproc)" -n 1 bash -c \
        'saida=$("$0" -p "$1" --quiet --warnings-as-errors="*" "$2" 2>&1) ||
            { printf "%s\n" "$saida" | grep -v " generated\.$"; exit 1; }' "$clang_tidy" "$build" ||
    status=1

if [ "$status" -eq 0 ]; then echo "lint: clean"; else echo "lint: findings above" >&2; fi
exit "$status"
