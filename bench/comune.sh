# Shared by the benchmark scripts (sourced, never run): where things are, and one way to
# time commands side by side and keep the medians.
#
#   VELMORA_BENCH_BUILD  the build folder with the benchmark programs (default build-bench)
#   VELMORA_BENCH_DATI   where the generated trees live (default /tmp/velmora-bench); it
#                        must lie outside any Git work tree, or the reference would count
#                        as part of that repository
#   VELMORA_BENCH_RUNS   timed runs per command (default 10)

set -euo pipefail
export LC_ALL=C

RADICE=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(cd "$RADICE" && realpath -m "${VELMORA_BENCH_BUILD:-build-bench}")
DATI=$(realpath -m "${VELMORA_BENCH_DATI:-${TMPDIR:-/tmp}/velmora-bench}")
RUNS=${VELMORA_BENCH_RUNS:-10}
RISULTATI=$DATI/risultati
mkdir -p "$RISULTATI"

# No agent-set or user Git configuration may change what the tools do.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null

fallisci() {
    echo "bench: $*" >&2
    exit 1
}

for p in hyperfine python3; do
    command -v "$p" >/dev/null || fallisci "$p is missing: run scripts/install-deps hyperfine ripgrep rsync"
done

# Makes the trees once; later runs find them done.
genera() {
    "$RADICE/bench/genera" --git "$DATI" >&2
    if git -C "$DATI" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
        [ "$(git -C "$DATI" rev-parse --show-toplevel)" != "$DATI" ]; then
        fallisci "$DATI lies inside a Git work tree; set VELMORA_BENCH_DATI elsewhere"
    fi
}

# tempi NAME [hyperfine options and commands]: runs hyperfine and keeps its JSON as
# $RISULTATI/NAME.json. TEMPI_RUNS, when set, replaces the number of runs.
tempi() {
    local nome=$1
    shift
    hyperfine --style basic --warmup 2 --runs "${TEMPI_RUNS:-$RUNS}" --export-json "$RISULTATI/$nome.json" "$@" >&2
}

# mediana NAME COMMAND-NAME: the median in seconds of one command of a hyperfine run.
mediana() {
    python3 - "$RISULTATI/$1.json" "$2" <<'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    if r["command"] == sys.argv[2]:
        print("%.6f" % r["median"])
        break
else:
    sys.exit("no result for " + sys.argv[2])
PY
}

# riga MISURA NOSTRO STRUMENTO LORO [OBIETTIVO]: one row of the table, appended to the
# script's result file. OBIETTIVO is the largest ratio allowed, or "-" for none.
riga() {
    local misura=$1 nostro=$2 strumento=$3 loro=$4 obiettivo=${5:--}
    python3 - "$misura" "$nostro" "$strumento" "$loro" "$obiettivo" >>"$RISULTATI/$SCRIPT.tsv" <<'PY'
import sys
misura, nostro, strumento, loro, obiettivo = sys.argv[1:]
rapporto = float(nostro) / float(loro)
esito = "-" if obiettivo == "-" else ("ok" if rapporto <= float(obiettivo) else "MANCATO")
print("\t".join([misura, "%.1f" % (float(nostro) * 1000), strumento, "%.1f" % (float(loro) * 1000),
                 "%.2f" % rapporto, obiettivo, esito]))
PY
}

inizia() {
    SCRIPT=$1
    : >"$RISULTATI/$SCRIPT.tsv"
}
