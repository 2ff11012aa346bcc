#!/usr/bin/env bash
# Median wall time per document, process start to exit, of `rtf-print --output` over the
# corpus, and of the reference word processor's own command-line conversion in the same run.
#
#   bench/speed.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build/bench. SPEED_RUNS (default 3) runs of rtf-print per document, the
# document's median counts; LibreOffice runs once per document (one soffice call each, with a
# private profile made once beforehand, as the reference was made). SPEED_SKIP_LIBREOFFICE=1
# measures rtf-print alone. Installs libreoffice-writer-nogui when missing (benchmark only).
# Targets: rtf-print median under 60 ms and at least 10 times faster than LibreOffice.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
corpus=${VELLUMOR_CORPUS_DIR:-$root/../shared/corpus}
runs=${SPEED_RUNS:-3}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 2
fi
cmake --build "$build" --target rtf-print -j2 >/dev/null || { echo "speed: build failed" >&2; exit 2; }
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

soffice=""
if [ "${SPEED_SKIP_LIBREOFFICE:-0}" != 1 ]; then
  if ! command -v soffice >/dev/null; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "speed: installing libreoffice-writer-nogui" >&2
    $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
      --no-install-recommends libreoffice-writer-nogui >/dev/null
  fi
  soffice=$(command -v soffice || true)
  [ -z "$soffice" ] && echo "speed: no soffice; measuring rtf-print alone" >&2
fi

work=$(mktemp -d /tmp/vellumor-speed.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 - "$build/bin/rtf-print" "$corpus" "$work" "$runs" "$soffice" <<'EOF'
import glob, os, statistics, subprocess, sys, time

printer, corpus, work, runs, soffice = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
docs = sorted(glob.glob(os.path.join(corpus, "*.rtf")))

def timed(cmd, limit):
    # The limit is left to timeout(1): Python's own wait with a time-out polls with doubling
    # sleeps, which rounded a 34 ms run up to 64 ms.
    start = time.perf_counter()
    rc = subprocess.run(["timeout", str(limit)] + cmd, stdout=subprocess.DEVNULL,
                        stderr=subprocess.DEVNULL).returncode
    if rc == 124:
        rc = "timeout"
    return (time.perf_counter() - start) * 1000.0, rc

ours, failures = {}, []
for doc in docs:
    name = os.path.basename(doc)[:-4]
    times = []
    for _ in range(runs):
        ms, rc = timed([printer, "--output", os.path.join(work, name + ".pdf"), doc], 10)
        times.append(ms)
    if rc != 0:
        failures.append(f"{name} ({rc})")
    ours[name] = statistics.median(times)

slowest = sorted(ours.items(), key=lambda kv: -kv[1])[:5]
ours_median = statistics.median(ours.values())
print(f"rtf-print: documents={len(ours)} median_ms={ours_median:.1f} "
      f"p90_ms={statistics.quantiles(ours.values(), n=10)[-1]:.1f} failures={len(failures)}")
print("  slowest: " + ", ".join(f"{n} {ms:.0f} ms" for n, ms in slowest))
if failures:
    print("  failed: " + ", ".join(failures))

if soffice:
    profile = os.path.join(work, "profile")
    env_arg = "-env:UserInstallation=file://" + profile
    subprocess.run([soffice, env_arg, "--headless", "--terminate_after_init"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    lo = {}
    outdir = os.path.join(work, "lo")
    for doc in docs:
        name = os.path.basename(doc)[:-4]
        ms, rc = timed([soffice, env_arg, "--headless", "--convert-to", "pdf", "--outdir", outdir, doc], 60)
        lo[name] = ms
    lo_median = statistics.median(lo.values())
    print(f"libreoffice: documents={len(lo)} median_ms={lo_median:.1f}")
    ratio = lo_median / ours_median if ours_median > 0 else float("inf")
    print(f"ratio libreoffice/rtf-print={ratio:.1f}x")
    print(f"targets: median<60ms {'met' if ours_median < 60 else 'MISSED'}, "
          f">=10x {'met' if ratio >= 10 else 'MISSED'}")
else:
    print(f"targets: median<60ms {'met' if ours_median < 60 else 'MISSED'}")
EOF
