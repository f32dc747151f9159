#!/usr/bin/env python3
"""Formats what tools/bench.sh measured as the Markdown block it writes into bench/README.md.

figuras_desempenho.py BENCH_JSON START_UP_OUTPUT: the first is jogo_bench's Google Benchmark
JSON (--benchmark_out), the second what tempo_inicio printed. A figure missing from either
stops it with status 1, so that a half-measured run never reaches the document.
"""
import json
import re
import statistics
import sys
import textwrap
from datetime import datetime, timezone

ESCALA_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def falha(texto):
    sys.exit("figuras_desempenho: " + texto)


def le_bench(caminho):
    """Each benchmark's figure, by its name without the run's settings, in the order the program
    registered them: the fastest repetition where there were several, otherwise the mean over its
    iterations; in milliseconds."""
    corridas = {}
    todas = json.load(open(caminho, encoding="utf-8"))["benchmarks"]
    for b in sorted(todas, key=lambda b: (b["family_index"], b["per_family_instance_index"])):
        if b.get("error_occurred"):
            falha(f"{b['run_name']}: {b.get('error_message', 'failed')}")
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "min":
            continue
        nome = "/".join(p for p in b["run_name"].split("/")
                        if not p.startswith(("iterations:", "repeats:")))
        corridas[nome] = {"ms": b["real_time"] * ESCALA_MS[b["time_unit"]],
                          "rotulo": b.get("label", ""), "passagens": b.get("passagens")}
    return corridas


def tempo(ms):
    if ms >= 10:
        return f"{ms:.0f} ms"
    if ms >= 1:
        return f"{ms:.1f} ms"
    return f"{ms * 1000:.0f} µs"


def passagem(corridas, nome):
    c = corridas.get(nome)
    if not c or not c["passagens"]:
        falha(f"no figure for {nome}")
    return c["ms"] * 1000 / c["passagens"]  # microseconds a pass


def linhas_do_laco(corridas):
    yield "| colour depth | one pass | the four calls bare | memory floor | game / bare calls " \
          "| game / floor |"
    yield "|---|---|---|---|---|---|"
    for bits in ("32", "16"):
        jogo, nuas, piso = (passagem(corridas, f"{f}/{bits}")
                            for f in ("Jogo_passagem", "Chamadas_nuas", "Piso_memoria"))
        yield f"| {bits} bits | {jogo:.1f} µs | {nuas:.1f} µs | {piso:.1f} µs | " \
              f"{jogo / nuas:.2f} | {jogo / piso:.2f} |"


def linhas_da_carga(corridas):
    tipos = [n.split("/", 1)[1] for n in corridas if n.startswith("load_bitmap/")]
    if not tipos:
        falha("no figure for load_bitmap")
    yield "| kind | the game | `load_bitmap` | game / `load_bitmap` |"
    yield "|---|---|---|---|"
    for tipo in tipos:
        jogo, dela = corridas.get("Carrega/" + tipo), corridas["load_bitmap/" + tipo]
        if not jogo:
            falha(f"no figure for Carrega/{tipo}")
        gemeo = f" (on {dela['rotulo']})" if dela["rotulo"] else ""
        yield f"| {jogo['rotulo']} | {tempo(jogo['ms'])} | {tempo(dela['ms'])}{gemeo} | " \
              f"{jogo['ms'] / dela['ms']:.2f} |"


def linhas_dos_extremos(corridas):
    tipos = {"Carrega/" + n.split("/", 1)[1] for n in corridas if n.startswith("load_bitmap/")}
    extremos = [n for n in corridas
                if n.startswith("Preparo/") or (n.startswith("Carrega/") and n not in tipos)]
    if not extremos:
        falha("no figure for the largest pictures or the set-up")
    for nome in extremos:
        yield f"{corridas[nome]['rotulo']}: {tempo(corridas[nome]['ms'])}"


def inicio(caminho):
    vezes = [tuple(float(x) for x in m.groups())
             for m in re.finditer(r"^run \d+: game ([\d.]+) ms, bare program ([\d.]+) ms$",
                                  open(caminho, encoding="utf-8").read(), re.M)]
    if not vezes:
        falha(f"no start-up runs in {caminho}")
    jogo, nu = (statistics.median(v[i] for v in vezes) for i in (0, 1))
    diferencas = sorted(j - n for j, n in vezes)
    return len(vezes), jogo, nu, diferencas[0], diferencas[-1]


def paragrafo(texto, primeira="", seguintes=""):
    """Prints `texto` as Markdown source is kept here: within 100 columns, and never a figure
    parted from its unit."""
    texto = re.sub(r"(\d) (ms|µs)\b", "\\1\u00a0\\2", " ".join(texto.split()))
    print(textwrap.fill(texto, 100, initial_indent=primeira, subsequent_indent=seguintes,
                        break_on_hyphens=False).replace("\u00a0", " "))


def processador():
    for linha in open("/proc/cpuinfo", encoding="utf-8"):
        if linha.startswith("model name"):
            return linha.split(":", 1)[1].strip()
    return "unknown processor"


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: figuras_desempenho.py BENCH_JSON START_UP_OUTPUT")
    corridas = le_bench(sys.argv[1])
    vezes, jogo, nu, menor, maior = inicio(sys.argv[2])
    contexto = json.load(open(sys.argv[1], encoding="utf-8"))["context"]
    dia = datetime.now(timezone.utc).strftime("%Y-%m-%d")
    faixa = f"{menor:+.1f} ms" if f"{menor:.1f}" == f"{maior:.1f}" else \
        f"{menor:+.1f} to {maior:+.1f} ms"
    print("## On the desktop\n")
    paragrafo(f"""Written by `tools/bench.sh` ({dia}, {contexto['num_cpus']} cores,
              {processador()}): one run, the benchmarks on one core of their own, the screen a
              memory bitmap.""")
    print()
    paragrafo("""One pass of the frame loop, the fastest of 15 interleaved repetitions of 200
              passes:""")
    print()
    print("\n".join(linhas_do_laco(corridas)))
    print()
    paragrafo("""Loading a picture of 2048 × 1024, at 32-bit colour unless named, the fastest of 9
              interleaved repetitions of 3 loads, beside the library's own `load_bitmap` on the
              same picture (or, for a kind it cannot read, on the kind named):""")
    print()
    print("\n".join(linhas_da_carga(corridas)))
    print()
    paragrafo("The worst cases, at 32-bit colour (the mean of 5 loads, or of 3 set-ups):")
    print()
    for linha in linhas_dos_extremos(corridas):
        paragrafo(linha, "- ", "  ")
    print()
    paragrafo(f"""Start-up, from starting the program to the return of its first blit to the screen
              under Xvfb, the median of {vezes}: the game {jogo:.1f} ms, beside {nu:.1f} ms for a
              bare program of the same library start-up calls and window; the game's time less
              the bare program's, run by run: {faixa}.""")


if __name__ == "__main__":
    main()
