#!/usr/bin/env python3
"""How slownik scales with the dictionary's size, beside mawk, as whole programs.

    bench/scaling.py [--build DIR] [--sizes 1000,10000,100000,1000000] [--runs 3]

For synthetic dictionaries (Polish-looking words in 60 categories,
Windows-1250, CR LF) of each size it measures:
  - start-up: from starting slownik to its strip window being mapped, on a
    private Xvfb display with openbox (the editor loads the file at start-up
    too), and the resident memory 2 s later;
  - the editor (bench_editor --open-save, offscreen): opening the file into
    the grid, a search through every cell, the first save;
  - the update's merge of N lines into N (bench_merge --merge): wall time and
    peak memory, beside the awk one-liner doing the same merge; both results
    must be the same bytes;
and beside each, mawk's figure on the same file: splitting every line on ";"
(start-up, open), rewriting the file (save), the merge.
It ends with the goals of the faster representation, each with its figures.
Times are the best of --runs runs (the machine may be shared), memory
the median; MB are 10^6 bytes.
"""
import argparse
import filecmp
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "platform" / "testing"))
from xsession import XSession  # noqa: E402

MB = 1e6

# -- the synthetic dictionaries --------------------------------------------

SYLLABLES_PL = ["ka", "rze", "szcz", "ło", "wą", "żó", "ni", "dź", "ść", "mie", "gę", "pra", "cho", "wy", "bą",
                "kś", "le", "rę", "ta", "zy"]
SYLLABLES_EN = ["ta", "ble", "hou", "se", "wa", "ter", "gar", "den", "stre", "et", "li", "ght", "mo", "ney", "ro",
                "ad", "ne", "ws", "pa", "per"]
CATEGORIES = [f"{random.Random(i).choice(['dom', 'praca', 'zwierzęta', 'jedzenie', 'podróże', 'ciało'])}{i}"
              for i in range(60)]


def word(rng, syllables, low, high):
    return "".join(rng.choice(syllables) for _ in range(rng.randint(low, high)))


def dictionary_line(rng):
    english = " ".join(word(rng, SYLLABLES_EN, 2, 4) for _ in range(rng.randint(1, 2)))
    polish = " ".join(word(rng, SYLLABLES_PL, 2, 4) for _ in range(rng.randint(1, 2)))
    return f'"{english}";"{polish}";"{rng.choice(CATEGORIES)}"'


def make_dictionary(path, lines, seed=13):
    rng = random.Random(seed)
    with open(path, "wb") as out:
        for _ in range(lines):
            out.write(dictionary_line(rng).encode("cp1250") + b"\r\n")


def ascii_upper(line):
    return bytes(c - 32 if 0x61 <= c <= 0x7A else c for c in line)


def make_merge_pair(folder, lines):
    """A dictionary of N lines and a download of N: its first half the
    dictionary's second half (every fourth line in ASCII upper case, so that
    awk's ASCII-only folding agrees), its second half new lines."""
    rng = random.Random(lines)
    old = []
    seen = set()
    while len(old) < lines + lines - lines // 2:
        line = dictionary_line(rng).encode("cp1250")
        if line.lower() not in seen:
            seen.add(line.lower())
            old.append(line)
    mine, fresh = old[:lines], old[lines:]
    download = [ascii_upper(line) if i % 4 == 0 else line for i, line in enumerate(mine[lines // 2:])] + fresh
    (folder / "slownik.txt").write_bytes(b"".join(line + b"\r\n" for line in mine))
    (folder / "slownik_nowy.txt").write_bytes(b"".join(line + b"\r\n" for line in download))


# -- measuring whole processes ----------------------------------------------

def run_measured(argv, **kwargs):
    """(seconds, peak resident MB, stdout) of one whole process. The peak
    comes from /usr/bin/time: a child forked from this big Python process
    would report Python's memory as its own."""
    with tempfile.NamedTemporaryFile("r") as peak:
        kwargs.setdefault("stdout", subprocess.PIPE)
        start = time.monotonic()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name, *argv], stderr=subprocess.PIPE, **kwargs)
        seconds = time.monotonic() - start
        if done.returncode != 0:
            raise RuntimeError(f"{argv} failed with {done.returncode}: {done.stderr.decode(errors='replace')}")
        kilobytes = int(peak.read().split()[-1])
    return seconds, kilobytes * 1024 / MB, (done.stdout or b"").decode(errors="replace")


def rss_mb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1]) * 1024 / MB
    raise RuntimeError("no VmRSS")


def mawk_split(path):
    return run_measured(["mawk", "-F;", "{ n += NF } END { print n }", str(path)])


def mawk_rewrite(path, target):
    with open(target, "wb") as out:
        return run_measured(["mawk", "{ print }", str(path)], stdout=out)


def start_up(x, app_source, dictionary):
    """Seconds from the start to the strip window mapped, and RSS 2 s later."""
    folder = x.application_folder(app_source, files=("slownik", "update"))
    if dictionary is not None:
        shutil.copyfile(dictionary, folder / "slownik.txt")
    start = time.monotonic()
    proc = x.start(folder, "slownik")
    seen = set()
    window = None
    while window is None:
        if proc.poll() is not None:
            raise RuntimeError("slownik ended at start-up")
        for w in x.client_windows():
            if w not in seen and x.pid_of(w) == proc.pid:
                if x.is_viewable(w):
                    window = w
                    break
            elif w not in seen:
                seen.add(w)
        if time.monotonic() - start > 120:
            raise RuntimeError("no strip window after 120 s")
        time.sleep(0.005)
    mapped = time.monotonic() - start
    time.sleep(2)
    if proc.poll() is not None:
        raise RuntimeError(f"slownik ended with {proc.returncode}: {proc.stderr.read().decode(errors='replace')}")
    memory = rss_mb(proc.pid)
    proc.kill()
    proc.wait()
    x.processes.remove(proc)
    shutil.rmtree(folder, ignore_errors=True)
    return mapped, memory


def median(values):
    return statistics.median(values)


def best(values):
    # The machine is shared: the fastest run is the one least disturbed.
    return min(values)


def in_child(*args):
    """Makes test data in a child process, so that this process stays small:
    the programs it starts and times must not inherit a big Python."""
    subprocess.run([sys.executable, __file__, *map(str, args)], check=True)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--make-dictionary":
        return make_dictionary(sys.argv[2], int(sys.argv[3]))
    if len(sys.argv) == 4 and sys.argv[1] == "--make-merge-pair":
        return make_merge_pair(Path(sys.argv[2]), int(sys.argv[3]))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build"), help="the build folder (app/ and bench/ in it)")
    parser.add_argument("--sizes", default="1000,10000,100000,1000000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--parts", default="start,editor,merge", help="which of start,editor,merge to measure")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    app = build / "app"
    bench_editor = build / "bench" / "bench_editor"
    bench_merge = build / "bench" / "bench_merge"
    for f in (app / "slownik", bench_editor, bench_merge):
        if not f.exists():
            sys.exit(f"{f} is missing: build slownik, bench_editor and bench_merge first")
    sizes = [int(s) for s in args.sizes.split(",")]
    runs = args.runs
    parts = set(args.parts.split(","))
    work = Path(tempfile.mkdtemp(prefix="slownik-scaling-"))
    results = {}
    try:
        with XSession() as x:
            empty = work / "empty.txt"
            empty.write_bytes(b"")
            rows = [("empty", empty), ("shipped", app / "slownik.txt")]
            for n in sizes:
                path = work / f"dict{n}.txt"
                in_child("--make-dictionary", path, n)
                rows.append((n, path))
            for name, path in rows:
                with open(path, "rb") as f:
                    r = {"bytes": path.stat().st_size, "lines": sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))}
                split = [mawk_split(path) for _ in range(runs)]
                r["mawk_split"] = best(s[0] for s in split)
                r["mawk_split_mb"] = median(s[1] for s in split)
                if "start" in parts:
                    starts = [start_up(x, app, path) for _ in range(runs)]
                    r["start"] = best(s[0] for s in starts)
                    r["rss"] = median(s[1] for s in starts)
                if isinstance(name, int) and "editor" in parts:
                    editor = []
                    for _ in range(runs):
                        folder = work / "editor"
                        shutil.rmtree(folder, ignore_errors=True)
                        folder.mkdir()
                        shutil.copyfile(path, folder / "slownik.txt")
                        _, peak, out = run_measured([str(bench_editor), "--open-save", str(folder)])
                        fields = dict(kv.split("=") for kv in out.split())
                        editor.append((float(fields["open_ms"]), float(fields["search_ms"]),
                                       float(fields["save_ms"]), peak))
                        if not filecmp.cmp(folder / "slownik.txt", path, shallow=False):
                            raise RuntimeError("the editor's save changed the file")
                    r["open"] = best(e[0] for e in editor) / 1000
                    r["search"] = best(e[1] for e in editor) / 1000
                    r["save"] = best(e[2] for e in editor) / 1000
                    r["editor_mb"] = median(e[3] for e in editor)
                    r["mawk_rewrite"] = best(mawk_rewrite(path, work / "rewritten.txt")[0] for _ in range(runs))
                if isinstance(name, int) and "merge" in parts:
                    merges, awks = [], []
                    pair = work / "pair"
                    shutil.rmtree(pair, ignore_errors=True)
                    pair.mkdir()
                    in_child("--make-merge-pair", pair, name)
                    sizes_sum = sum((pair / f).stat().st_size for f in ("slownik.txt", "slownik_nowy.txt"))
                    for _ in range(runs):
                        folder = work / "merge"
                        shutil.rmtree(folder, ignore_errors=True)
                        folder.mkdir()
                        for target in ("slownik.txt", "awk_slownik.txt"):
                            shutil.copyfile(pair / "slownik.txt", folder / target)
                        for target in ("slownik_nowy.txt", "awk_nowy.txt"):
                            shutil.copyfile(pair / "slownik_nowy.txt", folder / target)
                        seconds, peak, _ = run_measured([str(bench_merge), "--merge", str(folder / "slownik.txt"),
                                                         str(folder / "slownik_nowy.txt")])
                        merges.append((seconds, peak))
                        with open(folder / "awk_wynik.txt", "wb") as out:
                            seconds, peak, _ = run_measured(
                                ["mawk", r'BEGIN { RS = "\r\n"; ORS = "\r\n" } { k = tolower($0) } '
                                 'NR == FNR { seen[k] = 1; print; next } !(k in seen) { seen[k] = 1; print }',
                                 str(folder / "awk_slownik.txt"), str(folder / "awk_nowy.txt")], stdout=out)
                        awks.append((seconds, peak))
                        if not filecmp.cmp(folder / "slownik.txt", folder / "awk_wynik.txt", shallow=False):
                            raise RuntimeError(f"the merge of {name} lines differs from awk's")
                    r["merge"] = best(m[0] for m in merges)
                    r["merge_mb"] = median(m[1] for m in merges)
                    r["awk_merge"] = best(a[0] for a in awks)
                    r["awk_merge_mb"] = median(a[1] for a in awks)
                    r["merge_files_mb"] = sizes_sum / MB
                results[name] = r
                print(f"measured {name}", file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    report(results, sizes)


def cell(r, key, unit):
    if key not in r:
        return "-"
    return {"s": f"{r[key]:.3f} s", "MB": f"{r[key]:.0f} MB"}[unit]


def report(results, sizes):
    print("Start-up (strip window mapped) and resident memory 2 s later; mawk splitting the same file on \";\":\n")
    print("| dictionary | size | start-up | mawk split | memory | mawk memory |")
    print("|---|---|---|---|---|---|")
    for name, r in results.items():
        label = f"{name:,} lines".replace(",", " ") if isinstance(name, int) else f"{name}, {r['lines']} lines"
        print(f"| {label} | {r['bytes'] / MB:.1f} MB | {cell(r, 'start', 's')} | {cell(r, 'mawk_split', 's')} "
              f"| {cell(r, 'rss', 'MB')} | {cell(r, 'mawk_split_mb', 'MB')} |")
    print("\nThe editor (open into the grid, search every cell, first save) and the update's merge of N lines "
          "into N, beside mawk:\n")
    print("| lines | open | mawk split | search | save | mawk rewrite | editor peak memory "
          "| merge | awk merge | merge peak memory | awk peak memory |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for n in sizes:
        r = results[n]
        cells = [cell(r, k, u) for k, u in (("open", "s"), ("mawk_split", "s"), ("search", "s"), ("save", "s"),
                                            ("mawk_rewrite", "s"), ("editor_mb", "MB"), ("merge", "s"),
                                            ("awk_merge", "s"), ("merge_mb", "MB"), ("awk_merge_mb", "MB"))]
        print(f"| {n:,} | ".replace(",", " ") + " | ".join(cells) + " |")
    print("\nGoals:\n")
    print("| goal | measured | limit | met |")
    print("|---|---|---|---|")
    empty = results["empty"]
    for n in (100000, 1000000):
        r = results.get(n)
        if r is None or "start" not in r:
            continue
        label = f"{n:,}".replace(",", " ")
        limit = empty["start"] + 2 * r["mawk_split"]
        print(f"| start-up, {label} lines | {r['start']:.2f} s | {limit:.2f} s (empty {empty['start']:.2f} s "
              f"+ 2 x mawk {r['mawk_split']:.3f} s) | {'yes' if r['start'] <= limit else 'no'} |")
        limit = empty["rss"] + 2 * r["bytes"] / MB
        print(f"| memory, {label} lines | {r['rss']:.0f} MB | {limit:.0f} MB (empty {empty['rss']:.0f} MB "
              f"+ 2 x {r['bytes'] / MB:.1f} MB) | {'yes' if r['rss'] <= limit else 'no'} |")
    r = results.get(100000)
    if r is not None and "merge" in r:
        limit = 0.5 * r["awk_merge"]
        print(f"| merge time, 100 000 into 100 000 | {r['merge']:.3f} s | {limit:.3f} s (0.5 x awk "
              f"{r['awk_merge']:.3f} s) | {'yes' if r['merge'] <= limit else 'no'} |")
        limit = r["awk_merge_mb"] + r["merge_files_mb"]
        print(f"| merge peak memory, 100 000 into 100 000 | {r['merge_mb']:.0f} MB | {limit:.0f} MB (awk "
              f"{r['awk_merge_mb']:.0f} MB + files {r['merge_files_mb']:.1f} MB) "
              f"| {'yes' if r['merge_mb'] <= limit else 'no'} |")


if __name__ == "__main__":
    main()
