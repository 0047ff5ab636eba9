#!/usr/bin/env bash
# Gathers a corpus of real Markdown: the documentation files that the
# installed Debian packages put under /usr/share/doc (plain or gzipped),
# concatenated into one file in an order that mixes the packages (by a hash
# of each path) but is the same on every run. Files that are not UTF-8 are
# left out; each file ends with a line feed and a blank line, so no block runs
# into the next file. The benchmarks cut notes and workspaces from it.
#
#   bench/corpus/gather.sh OUTPUT_FOLDER      writes OUTPUT_FOLDER/real.md
set -euo pipefail
out=${1:?usage: gather.sh OUTPUT_FOLDER}
mkdir -p "$out"
python3 - "$out/real.md" <<'PY'
import gzip, hashlib, os, sys

target = sys.argv[1]
paths = []
for folder, _, names in os.walk("/usr/share/doc"):
    for name in names:
        if name.endswith((".md", ".md.gz", ".markdown", ".markdown.gz")):
            paths.append(os.path.join(folder, name))
paths.sort(key=lambda p: (hashlib.md5(p.encode()).hexdigest(), p))
files = 0
with open(target + ".part", "wb") as out:
    for path in paths:
        try:
            with (gzip.open if path.endswith(".gz") else open)(path, "rb") as f:
                data = f.read()
            data.decode("utf-8")
        except (OSError, UnicodeDecodeError):
            continue
        out.write(data.rstrip(b"\n") + b"\n\n")
        files += 1
os.replace(target + ".part", target)
print(f"real corpus: {files} Markdown files from /usr/share/doc, {os.path.getsize(target) // 1000} kB in {target}")
PY
