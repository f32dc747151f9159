# shellcheck shell=bash
# Sourced by the benchmark scripts: the figures they measure go into the documents themselves,
# between two marker lines, so that no figure is ever copied by hand.
#
# escreve_figuras FILE NAME: replaces what stands between the lines "<!-- figuras: NAME -->" and
# "<!-- /figuras: NAME -->" in FILE with standard input, adding the pair at FILE's end when it is
# not there yet.
escreve_figuras() {
    local arquivo=$1 nome=$2 novo
    novo=$(mktemp)
    awk -v nome="$nome" -v figuras=/dev/stdin '
        function poe() { while ((getline linha < figuras) > 0) print linha }
        $0 == "<!-- figuras: " nome " -->" { print; poe(); dentro = 1; achou = 1; next }
        $0 == "<!-- /figuras: " nome " -->" { dentro = 0 }
        !dentro { print }
        END { if (!achou) { print ""; print "<!-- figuras: " nome " -->"; poe()
                            print "<!-- /figuras: " nome " -->" } }' "$arquivo" >"$novo"
    cat "$novo" >"$arquivo"
    rm -f "$novo"
}
