#!/usr/bin/env python3
"""clang-tidy over the sources given, as tools/lint.sh runs it: lint_clang_tidy.py CLANG_TIDY
BUILD SOURCE...

One job a core (the cores this process may run on), the slowest sources first, each source's
findings printed whole once it is done. A source found clean is remembered in
BUILD/lint/clang-tidy/, under a key made of everything its analysis reads: clang-tidy's version,
the configuration it takes for that source (`--dump-config`, every .clang-tidy merged), the
source's compile command, and the bytes of the source and of every header it includes (as the
compiler lists them with -M). A source whose key is remembered is not analysed again; one with
findings never is remembered, so it fails again until it is mended. A key unused for a fortnight
is forgotten. Exits 1 on any finding, 2 when a source has no compile command.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

OPCOES = ["--quiet", "--warnings-as-errors=*"]
ESQUECE_APOS = 14 * 24 * 3600


def comandos_do_build(build):
    """The compile command of each source the build compiles, by its absolute path."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entradas = json.load(f)
    comandos = {}
    for e in entradas:
        argumentos = e.get("arguments") or shlex.split(e["command"])
        caminho = os.path.normpath(os.path.join(e["directory"], e["file"]))
        comandos.setdefault(caminho, (e["directory"], argumentos))
    return comandos


def dependencias(diretorio, argumentos):
    """The files the compiler reads for this command: the source and every header, in order."""
    sem_saida = []
    pula = False
    for a in argumentos:
        if pula:
            pula = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            pula = True
        elif a not in ("-MD", "-MMD") and not a.startswith("-o"):
            sem_saida.append(a)
    feito = subprocess.run(sem_saida + ["-M", "-MT", "alvo"], cwd=diretorio,
                           capture_output=True, text=True)
    if feito.returncode != 0:
        return None
    # Make's syntax: lines continued by a backslash, a space in a name escaped by one.
    texto = feito.stdout.replace("\\\n", " ")
    nomes = [re.sub(r"\\(.)", r"\1", n).replace("$$", "$")
             for n in re.findall(r"(?:\\.|[^\s\\])+", texto)]
    return [os.path.join(diretorio, n) for n in nomes[1:]]


def resumo(arquivo, resumos):
    """The SHA-256 of a file's bytes, once a run however many sources include it."""
    if arquivo not in resumos:
        with open(arquivo, "rb") as f:
            resumos[arquivo] = hashlib.sha256(f.read()).digest()
    return resumos[arquivo]


def chave(clang_tidy, versao, configuracoes, resumos, diretorio, argumentos, fonte):
    h = hashlib.sha256()
    pasta = os.path.dirname(fonte)
    if pasta not in configuracoes:
        configuracoes[pasta] = subprocess.run(
            [clang_tidy, "--dump-config", os.path.join(pasta, "x.cpp"), "--"],
            check=True, capture_output=True, text=True).stdout
    for parte in [versao, configuracoes[pasta], " ".join(OPCOES), diretorio, fonte] + argumentos:
        h.update(parte.encode() + b"\0")
    lidos = dependencias(diretorio, argumentos)
    if lidos is None:
        return None  # clang-tidy will say what is wrong with the command
    for arquivo in lidos:
        h.update(arquivo.encode() + b"\0" + resumo(arquivo, resumos))
    return h.hexdigest()


def main():
    clang_tidy, build, fontes = sys.argv[1], sys.argv[2], sys.argv[3:]
    comandos = comandos_do_build(build)
    cache = os.path.join(build, "lint", "clang-tidy")
    os.makedirs(cache, exist_ok=True)
    versao = subprocess.run([clang_tidy, "--version"], check=True, capture_output=True,
                            text=True).stdout
    configuracoes, resumos = {}, {}
    faltam = [f for f in fontes if os.path.abspath(f) not in comandos]
    if faltam:
        print("lint: no compile command for " + ", ".join(faltam), file=sys.stderr)
        return 2

    def chave_de(fonte):
        diretorio, argumentos = comandos[os.path.abspath(fonte)]
        return chave(clang_tidy, versao, configuracoes, resumos, diretorio, argumentos,
                     os.path.abspath(fonte))

    nucleos = len(os.sched_getaffinity(0))
    with concurrent.futures.ThreadPoolExecutor(nucleos) as jobs:
        chaves = dict(zip(fontes, jobs.map(chave_de, fontes)))
    # The sources of the tests, with GoogleTest's macros, take many times longer than the game's:
    # the largest go first, so that no core is left with a long one at the end.
    novas = sorted((f for f in fontes
                    if not chaves[f] or not os.path.exists(os.path.join(cache, chaves[f]))),
                   key=os.path.getsize, reverse=True)
    print(f"lint: clang-tidy, {len(fontes)} files, {len(fontes) - len(novas)} of them unchanged "
          f"since they were found clean", flush=True)

    def analisa(fonte):
        feito = subprocess.run([clang_tidy, "-p", build] + OPCOES + [fonte],
                               capture_output=True, text=True)
        saida = "".join(linha for linha in (feito.stdout + feito.stderr).splitlines(True)
                        if not linha.rstrip().endswith(" generated."))
        return fonte, feito.returncode, saida

    status = 0
    inicio = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(nucleos) as jobs:
        for fonte, codigo, saida in jobs.map(analisa, novas):
            if codigo == 0 and chaves[fonte]:
                open(os.path.join(cache, chaves[fonte]), "w", encoding="utf-8").close()
            else:
                sys.stdout.write(saida or f"{fonte}: clang-tidy ended with status {codigo}\n")
                sys.stdout.flush()
                status = 1
    if novas:
        print(f"lint: clang-tidy analysed {len(novas)} in {time.monotonic() - inicio:.0f} s")
    # A key is dated by its last use: one unused for a fortnight is of no branch worked on.
    agora = time.time()
    for chave_em_uso in set(chaves.values()) - {None}:
        if os.path.exists(os.path.join(cache, chave_em_uso)):
            os.utime(os.path.join(cache, chave_em_uso), (agora, agora))
    for nome in os.listdir(cache):
        if agora - os.path.getmtime(os.path.join(cache, nome)) > ESQUECE_APOS:
            os.remove(os.path.join(cache, nome))
    return status


if __name__ == "__main__":
    sys.exit(main())
