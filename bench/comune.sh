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
    fuori_da_git "$DATI"
}

# The 100,000-file site (and its Git repositories) in $DATI/grande, once.
genera_grande() {
    "$RADICE/bench/genera" --git --solo sito --file 100000 "$DATI/grande" >&2
    fuori_da_git "$DATI/grande"
}

# The same site of 20,000 files in 850 folders (and its Git repositories) in $DATI/cartelle,
# once.
genera_cartelle() {
    "$RADICE/bench/genera" --git --solo sito --cartelle 850 "$DATI/cartelle" >&2
    fuori_da_git "$DATI/cartelle"
}

fuori_da_git() {
    if git -C "$1" rev-parse --is-inside-work-tree >/dev/null 2>&1 &&
        [ "$(git -C "$1" rev-parse --show-toplevel)" != "$1" ]; then
        fallisci "$1 lies inside a Git work tree; set VELMORA_BENCH_DATI elsewhere"
    fi
}

# tempi NAME [hyperfine options and commands]: runs hyperfine and keeps its JSON as
# $RISULTATI/NAME.json. TEMPI_RUNS and TEMPI_WARMUP, when set, replace the number of runs
# and of warm-up runs.
tempi() {
    local nome=$1
    shift
    hyperfine --style basic --warmup "${TEMPI_WARMUP:-2}" --runs "${TEMPI_RUNS:-$RUNS}" \
        --export-json "$RISULTATI/$nome.json" "$@" >&2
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

# riga MISURA NOSTRO STRUMENTO LORO [OBIETTIVO]: one row of the table (times in seconds),
# appended to the script's result file. OBIETTIVO is the largest ratio allowed, or "-" for
# none.
riga() {
    local misura=$1 nostro=$2 strumento=$3 loro=$4 obiettivo=${5:--}
    python3 - "$misura" "$nostro" "$strumento" "$loro" "$obiettivo" >>"$RISULTATI/$SCRIPT.tsv" <<'PY'
import sys
misura, nostro, strumento, loro, obiettivo = sys.argv[1:]
rapporto = float(nostro) / float(loro)
esito = "-" if obiettivo == "-" else ("ok" if rapporto <= float(obiettivo) else "MANCATO")
print("\t".join([misura, "%.1f ms" % (float(nostro) * 1000), strumento, "%.1f ms" % (float(loro) * 1000),
                 "%.2fx" % rapporto, "-" if obiettivo == "-" else "<= %sx" % obiettivo, esito]))
PY
}

# riga_assoluta MISURA VALORE UNITA OBIETTIVO: a row measured against a fixed bound in the
# same unit (peak memory in MB), not against another tool.
riga_assoluta() {
    local misura=$1 valore=$2 unita=$3 obiettivo=$4
    python3 - "$misura" "$valore" "$unita" "$obiettivo" >>"$RISULTATI/$SCRIPT.tsv" <<'PY'
import sys
misura, valore, unita, obiettivo = sys.argv[1:]
esito = "ok" if float(valore) <= float(obiettivo) else "MANCATO"
print("\t".join([misura, "%.0f %s" % (float(valore), unita), "-", "-", "-", "<= %s %s" % (obiettivo, unita), esito]))
PY
}

# The colour and font values that the brand scan finds, as one pattern for rg -o, and the
# kinds of file that the scan reads: schema_marchio FILE writes the pattern there.
TIPI_MARCHIO='*.{css,scss,sass,less,html,htm,xhtml,php,phtml,twig,tpl,vue,svelte,astro,svg}'
SCHEMA_COLORI='#(?:[0-9a-f]{8}|[0-9a-f]{6}|[0-9a-f]{3,4})\b|\b(?:rgb|hsl)a?\([^)]*\)'
schema_marchio() {
    printf '%s\n' "$SCHEMA_COLORI|font-family\s*[:=]\s*[^;}>]+|fonts\.googleapis\.com/css2?\?[^\"')\s>]+" >"$1"
}

inizia() {
    SCRIPT=$1
    : >"$RISULTATI/$SCRIPT.tsv"
}
