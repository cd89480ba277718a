#!/usr/bin/env bash
# Runs pelgro-cli over one large generated screen many times and checks that every run gives
# the same output and that the peak memory stays flat.
#
#   scripts/soak.sh [RUNS]
#
# RUNS (default 20) runs over a screen of SOAK_FOLDERS sub-folders (default 8), each with
# SOAK_REPLICATIONS workbooks (default 4) of SOAK_ROWS rows (default 3000). Each run's peak
# resident memory comes from /usr/bin/time -f %M; the output is compared as a dump of its
# cells (an .xlsx carries timestamps, so its bytes differ from run to run). Fails when a
# run fails, when two dumps differ, when the peak of any later run exceeds the median of the
# first runs by more than SOAK_RSS_TOLERANCE percent (default 10), or when a run leaves
# temporary files behind.
#
# Environment: SOAK_BUILD_DIR (default build; pelgro-cli is built there when missing),
# SOAK_DIR (work folder, default $SOAK_BUILD_DIR/soak), SOAK_JOBS (pelgro-cli --jobs).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-20}
folders=${SOAK_FOLDERS:-8}
replications=${SOAK_REPLICATIONS:-4}
rows=${SOAK_ROWS:-3000}
tolerance=${SOAK_RSS_TOLERANCE:-10}
build=${SOAK_BUILD_DIR:-build}
work=${SOAK_DIR:-$build/soak}
python=/usr/bin/python3
cli=$build/bin/pelgro-cli

if [ ! -x "$cli" ]; then
  cmake -S . -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target pelgro-cli
fi
[ -x /usr/bin/time ] || { echo "soak.sh: /usr/bin/time is missing (Debian package \"time\")" >&2; exit 2; }

rm -rf "$work"
mkdir -p "$work/config/PELGRO" "$work/data" "$work/tmp" "$work/out"
work=$(cd "$work" && pwd)
printf '[Main%%20Section]\nSend%%20Email%%20on%%20Error=0\n' >"$work/config/PELGRO/PELGRO.ini"

echo "soak: writing a screen of $folders sub-folders x $replications workbooks x $rows rows"
"$python" - "$work/screen" "$folders" "$replications" "$rows" <<'PY'
import os, sys, xlwt
root, folders, replications, rows = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
for day in range(1, folders + 1):
    folder = os.path.join(root, "day %02d" % day)
    os.makedirs(folder)
    for rep in range(1, replications + 1):
        book = xlwt.Workbook()
        sheet = book.add_sheet("data")
        sheet.write(0, 0, "12/05/2002 10:31:08")
        for c, name in enumerate(["Plate", "Well", "Compound ID", "Delta OD"]):
            sheet.write(1, c, name)
        for r in range(rows):
            # Plates are numbered per day, so keys never meet across sub-folders.
            plate = day * 1000 + r // 384
            sheet.write(2 + r, 0, plate)
            sheet.write(2 + r, 1, "%s%02d" % ("ABCDEFGHIJKLMNOP"[r % 384 // 24], r % 24 + 1))
            sheet.write(2 + r, 2, "CPD-%06d" % ((plate * 384 + r) % 999983))
            sheet.write(2 + r, 3, ((r * 7919 + rep * 104729 + day) % 100000) / 1000.0)
        book.save(os.path.join(folder, "SCR-%d-%d.xls" % (day, rep)))
PY

dump() {
  "$python" - "$1" <<'PY'
import hashlib, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
digest = hashlib.sha256()
for sheet in book.worksheets:
    digest.update(("sheet\t%s\n" % sheet.title).encode())
    for row in sheet.iter_rows(values_only=True):
        digest.update(("\t".join("" if v is None else repr(v) for v in row) + "\n").encode())
print(digest.hexdigest())
PY
}

export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data TMPDIR=$work/tmp QT_QPA_PLATFORM=offscreen
args=(run --folder "$work/screen" --key Plate --key Well --output-column Plate --output-column Well
      --output-column "Compound ID" --data-column "Delta OD" --output "$work/out/soak.xlsx" --yes --quiet)
[ -n "${SOAK_JOBS:-}" ] && args+=(--jobs "$SOAK_JOBS")

peaks=()
first_sum=""
status=0
for i in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  if ! /usr/bin/time -f %M -o "$work/peak" "$cli" "${args[@]}" >"$work/run.out" 2>"$work/run.err"; then
    echo "soak: run $i failed:" >&2
    cat "$work/run.err" >&2
    exit 1
  fi
  tenths=$(( ($(date +%s%N) - start) / 100000000 ))
  peak=$(tail -1 "$work/peak")
  sum=$(dump "$work/out/soak.xlsx")
  peaks+=("$peak")
  [ -z "$first_sum" ] && first_sum=$sum
  mark=""
  if [ "$sum" != "$first_sum" ]; then
    mark="  OUTPUT DIFFERS"
    status=1
  fi
  leftovers=$(find "$work/tmp" "$work/out" -mindepth 1 ! -name soak.xlsx | wc -l)
  if [ "$leftovers" -ne 0 ]; then
    mark="$mark  $leftovers temporary files left"
    status=1
  fi
  printf 'run %3d: %4d.%d s  peak %8d KB  %s%s\n' "$i" $((tenths / 10)) $((tenths % 10)) "$peak" "${sum:0:16}" "$mark"
done

# The baseline is the median peak of the first quarter of the runs (at least one).
base_count=$(( runs / 4 > 0 ? runs / 4 : 1 ))
baseline=$(printf '%s\n' "${peaks[@]:0:$base_count}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
limit=$(( baseline + baseline * tolerance / 100 ))
highest=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -1)
echo "soak: $runs runs, peak memory baseline $baseline KB, highest $highest KB (limit $limit KB)"
if [ "$highest" -gt "$limit" ]; then
  echo "soak: peak memory grew by more than $tolerance%" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "soak: every output identical ($first_sum)"
exit $status
