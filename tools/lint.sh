#!/usr/bin/env bash
# Lint: tools/lint.sh BUILD_DIRECTORY. The C++ sources against the tree's .clang-format, every
# shell script through shellcheck, and every C++ source the build compiles through clang-tidy
# with the tree's .clang-tidy (from the build's compile_commands.json). Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/lint.sh BUILD_DIRECTORY}
status=0

mapfile -t cpp < <(git ls-files '*.cpp' '*.h')
echo "lint: clang-format, ${#cpp[@]} files"
clang-format --dry-run -Werror "${cpp[@]}" || status=1

# Scripts by name or by their first line, whatever their extension.
mapfile -t scripts < <(git ls-files | while read -r f; do
    case $f in
    *.sh) echo "$f" ;;
    *) [ -f "$f" ] && head -c 64 "$f" | head -n1 | grep -qE '^#!.*\b(ba|da)?sh\b' && echo "$f" ;;
    esac
done)
echo "lint: shellcheck, ${#scripts[@]} scripts"
shellcheck -x "${scripts[@]}" || status=1

# Only our own sources, each once, however many targets compile it.
mapfile -t fontes < <(python3 - "$build/compile_commands.json" "$PWD" <<'PY'
import json, os, sys
raiz = sys.argv[2] + os.sep
vistos = sorted({e["file"] for e in json.load(open(sys.argv[1]))
                 if e["file"].startswith(raiz) and "/build" not in e["file"][len(raiz) - 1:]})
print("\n".join(vistos))
PY
)
echo "lint: clang-tidy, ${#fontes[@]} files"
printf '%s\0' "${fontes[@]}" |
    xargs -0 -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet --warnings-as-errors='*' \
        2>/dev/null || status=1
[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
