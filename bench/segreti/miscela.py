#!/usr/bin/env python3
"""Texts dense with secrets, to fingerprint the masking before and after a change of its
code (banco_segreti --impronte): the quoted texts of the masking's tests, joined at random
(fixed seed) by line feeds, blanks, commas and indentation, so that the detectors meet
them side by side, inside one another and at a line's edges.

    bench/segreti/miscela.py CARTELLA   writes CARTELLA/miscela-NN.txt
"""
import pathlib
import random
import re
import sys

radice = pathlib.Path(__file__).resolve().parents[2]
pezzi = set()
for f in sorted((radice / "tests/segreti").glob("*.cpp")):
    s = f.read_text()
    for m in re.finditer(r'R"\((.*?)\)"', s, re.S):
        pezzi.add(m.group(1))
    s = re.sub(r'R"\(.*?\)"', "", s, flags=re.S)
    for m in re.finditer(r'"((?:[^"\\\n]|\\.)*)"', s):
        pezzi.add(m.group(1).encode().decode("unicode_escape", errors="ignore"))
for f in sorted((radice / "tests/fuzz/corpus/segreti").iterdir()):
    pezzi.update(r for r in f.read_text(errors="ignore").split("\n") if r)
pezzi = sorted(p for p in pezzi if p.strip())

caso = random.Random(72)
giunture = ["\n", "\n", "\n", " ", ", ", "; ", "\n  ", "\n    ", "", "\n+", "\n-", "\t"]
uscita = pathlib.Path(sys.argv[1])
uscita.mkdir(parents=True, exist_ok=True)
for n in range(40):
    parti = []
    for _ in range(3000):
        parti.append(caso.choice(pezzi))
        parti.append(caso.choice(giunture))
    (uscita / f"miscela-{n:02}.txt").write_text("".join(parti))
print(len(pezzi), "pezzi")
