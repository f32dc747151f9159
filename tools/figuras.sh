# shellcheck shell=bash
# Sourced by the benchmark scripts: the figures they measure go into the documents themselves,
# between two marker lines, so that no figure is ever copied by hand; and each script runs its
# measures pinned to the cores it was given.
#
# escreve_figuras FILE NAME: replaces what stands between the lines "<!-- figuras: NAME -->" and
# "<!-- /figuras: NAME -->" in FILE with standard input, adding the pair at FILE's end when it is
# not there yet. The block ends with the commit measured, and says so when the tree had changes
# not committed (FILE aside): a figure is only worth the source it was measured on.
escreve_figuras() {
    local arquivo=$1 nome=$2 novo carimbo
    carimbo=$(git rev-parse --short=12 HEAD 2>/dev/null || echo "no commit")
    # The document itself, which an earlier script of the same run may have written, is not a
    # change to what was measured.
    [ -z "$(git status --porcelain --untracked-files=no -- . ":(exclude)$arquivo" 2>/dev/null)" ] ||
        carimbo="$carimbo, with changes not committed"
    novo=$(mktemp)
    # shellcheck disable=SC2016 # Markdown's backquotes
    { cat; printf '\nMeasured at commit `%s`.\n' "$carimbo"; } >"$novo.bloco"
    awk -v nome="$nome" -v figuras="$novo.bloco" '
        function poe() { while ((getline linha < figuras) > 0) print linha }
        $0 == "<!-- figuras: " nome " -->" { print; poe(); dentro = 1; achou = 1; next }
        $0 == "<!-- /figuras: " nome " -->" { dentro = 0 }
        !dentro { print }
        END { if (!achou) { print ""; print "<!-- figuras: " nome " -->"; poe()
                            print "<!-- /figuras: " nome " -->" } }' "$arquivo" >"$novo"
    cat "$novo" >"$arquivo"
    rm -f "$novo" "$novo.bloco"
}

# nucleos_dados: the cores this process may run on, one a line, as the kernel gives them (under
# `taskset -c 8-11`, say, those four), never guessed from their number.
nucleos_dados() {
    local lista parte IFS=,
    lista=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
    for parte in $lista; do
        if [[ $parte == *-* ]]; then seq "${parte%-*}" "${parte#*-}"; else echo "$parte"; fi
    done
}

# fixa_nucleos N: sets the array `fixa` to the taskset command that pins a program to the last N
# of the cores given (one or two: the measured one, and one beside it for a browser's other
# processes), or to nothing when only that many were given or taskset is missing. Sets
# `nucleos_fixos` to the cores it names, for the figures' text.
# shellcheck disable=SC2034 # both are for the script that sources this
fixa_nucleos() {
    local quantos=${1:-1} dados
    mapfile -t dados < <(nucleos_dados)
    fixa=()
    nucleos_fixos="any of ${#dados[@]}"
    if [ "${#dados[@]}" -gt "$quantos" ] && command -v taskset >/dev/null; then
        nucleos_fixos=$(printf '%s\n' "${dados[@]}" | tail -n "$quantos" | paste -sd,)
        fixa=(taskset -c "$nucleos_fixos")
    fi
}
