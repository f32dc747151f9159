#!/usr/bin/env bash
# tests/web/modulos.sh NPM DIR [FROM]: installs the node modules that package-lock.json in FROM
# (the folder of this script unless given) pins, exactly, into DIR/node_modules (npm ci, no
# install scripts run: nothing is downloaded but the packages themselves). Again only when the
# lock file changed.
set -euo pipefail
npm=${1:?usage: modulos.sh NPM DIR [FROM]}
dir=${2:?usage: modulos.sh NPM DIR [FROM]}
fontes=$(cd "${3:-$(dirname "$0")}" && pwd)
mkdir -p "$dir"
if [ -d "$dir/node_modules" ] && cmp -s "$fontes/package-lock.json" "$dir/instalado.json"; then
    exit 0
fi
rm -f "$dir/instalado.json"
cp "$fontes/package.json" "$fontes/package-lock.json" "$dir/"
cd "$dir"
"$npm" ci --ignore-scripts --no-audit --no-fund --loglevel=error
cp package-lock.json instalado.json
