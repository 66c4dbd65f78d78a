#!/usr/bin/env bash
# Runs every benchmark program in build/bench (or the folder given) and, for the
# benchmarks that have a goal, prints their ratio to the baseline measured in the same
# run, or how their time grows from one size to a larger one. Build them first: cmake
# --build build. Extra arguments after the folder go to every program (for example
# --benchmark_min_time=2). Exits 1 when a goal is missed. Programs
# that measure against a floor of their own (Kestrune_idle_bench, Kestrune_busy_bench) print
# their ratios and goals themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/bench}"
shift || true

# Goals: program, benchmark, baseline, highest ratio at any size ("-": none), and
# whether the ratio at the largest size may not exceed the one at the smallest.
goals=(
  "Hnodes_xml_bench BM_LoadFromXmlFile BM_TinyXmlLoadFile 2.0 linear"
  "Hnodes_xml_bench BM_SaveToXmlFile BM_TinyXmlPrintAndSave - linear"
  "Kestrune_startup_bench KestruneStartupWithCraftedFile KestruneStartupWithSampleFiles - -"
)

# Growth goals: program, benchmark, smaller size, larger size, and the highest ratio of
# the time at the larger size to the time at the smaller ("-": printed only). For costs
# that must grow linearly the goal is the ratio of the sizes with 20% allowed for noise.
growth=(
  "ManyBars_bench BM_StartToFirstPaint 20 1000 -"
  "ManyBars_bench BM_StartToFirstPaint 1000 5000 6.0"
  "ManyBars_bench BM_BarTimerTick 20 1000 -"
  "ManyBars_bench BM_BarTimerTick 1000 5000 6.0"
  "ManyBars_bench BM_BarTimerTickAllChange 20 1000 -"
  "ManyBars_bench BM_BarTimerTickAllChange 1000 5000 -"
  "ManyBars_bench BM_RebuildShown 20 1000 -"
  "ManyBars_bench BM_RebuildShown 1000 5000 6.0"
  "ManyBars_bench BM_EndOfRun 20 1000 -"
  "ManyBars_bench BM_EndOfRun 1000 5000 6.0"
)

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
shopt -s nullglob
ran=0
status=0
for prog in "$dir"/*_bench; do
  [ -f "$prog" ] && [ -x "$prog" ] || continue
  name=$(basename "$prog")
  echo "== $name"
  # Only the programs with goals here write a CSV file to read them from: Google
  # Benchmark's CSV writer stops a program whose benchmarks report different counters.
  csv=()
  case " ${goals[*]} ${growth[*]} " in
    *" $name "*) csv=(--benchmark_out="$out/$name.csv" --benchmark_out_format=csv) ;;
  esac
  # A program that checks its own goals (Kestrune_idle_bench, Kestrune_busy_bench) says
  # which it missed.
  "$prog" "${csv[@]}" "$@" || { echo "$name: failed or missed a goal"; status=1; }
  ran=$((ran + 1))
done
if [ "$ran" -eq 0 ]; then
  echo "no benchmark programs in $dir (build them with: cmake --build build)" >&2
  exit 2
fi

for goal in "${goals[@]}"; do
  read -r prog bench base most growth <<<"$goal"
  csv="$out/$prog.csv"
  [ -f "$csv" ] || continue
  echo "== $bench / $base (real time)"
  # Rows look like "BM_Name/1000/real_time",iterations,real_time,...
  awk -F, -v bench="$bench" -v base="$base" -v most="$most" -v growth="$growth" '
    /^"/ {
      name = $1; gsub(/"/, "", name)
      n = split(name, part, "/")
      size = (n >= 2) ? part[2] : "-"
      if (part[1] == bench) { b[size] = $3; if (!(size in seen)) { seen[size] = 1; order[++count] = size } }
      if (part[1] == base) a[size] = $3
    }
    END {
      missed = 0
      for (i = 1; i <= count; i++) {
        s = order[i]
        if (!(s in a) || a[s] <= 0) continue
        r = b[s] / a[s]
        ratio[i] = r
        mark = ""
        if (most != "-" && r > most + 0) { mark = "  (goal: at most " most ")"; missed = 1 }
        printf "  %-8s %10.3f / %10.3f = %5.2fx%s\n", s, b[s], a[s], r, mark
      }
      if (growth == "linear" && count > 1 && (1 in ratio) && (count in ratio)) {
        ok = ratio[count] <= ratio[1]
        printf "  ratio at %s %s ratio at %s%s\n", order[count], ok ? "<=" : ">", order[1], ok ? "" : "  (goal missed)"
        if (!ok) missed = 1
      }
      exit missed
    }' "$csv" || status=1
done
for goal in "${growth[@]}"; do
  read -r prog bench small large most <<<"$goal"
  csv="$out/$prog.csv"
  [ -f "$csv" ] || continue
  # Rows look like "BM_Name/1000/real_time",iterations,real_time,cpu_time,time_unit,...
  awk -F, -v bench="$bench" -v small="$small" -v large="$large" -v most="$most" '
    /^"/ {
      name = $1; gsub(/"/, "", name)
      split(name, part, "/")
      if (part[1] == bench && (part[2] == small || part[2] == large)) { t[part[2]] = $3; unit = $5; gsub(/"/, "", unit) }
    }
    END {
      if (!(small in t) || !(large in t) || t[small] <= 0) exit 0
      r = t[large] / t[small]
      perBar = r / (large / small)
      mark = ""
      missed = 0
      if (most != "-" && r > most + 0) { mark = "  (goal: at most " most "x)"; missed = 1 }
      else if (most != "-") mark = "  (goal: at most " most "x, met)"
      printf "== %s %s -> %s: %.3f -> %.3f %s = %.2fx; per bar %.2fx%s\n", bench, small, large, t[small], t[large], unit, r, perBar, mark
      exit missed
    }' "$csv" || status=1
done
exit "$status"
