# Every picture the documents show exists, is small, and is made by `make screenshots`
# (tools/screenshots/screenshots.sh names it), so that none can go missing or grow stale unseen.
source "$(dirname "$0")/common.sh"

python3 - "$SOURCE_DIR" <<'PY' || fail "the documents' pictures"
import os, re, sys
root = sys.argv[1]
docs = [os.path.join(root, "README.md")] + sorted(
    os.path.join(root, "docs", f) for f in os.listdir(os.path.join(root, "docs")) if f.endswith(".md"))
script = open(os.path.join(root, "tools", "screenshots", "screenshots.sh")).read()
icons = open(os.path.join(root, "tools", "screenshots", "icons.cpp")).read()
problems, seen = [], 0
for doc in docs:
    text = open(doc, encoding="utf-8").read()
    for link in re.findall(r'!\[[^\]]*\]\(([^)\s]+)\)|<img[^>]*src="([^"]+)"', text):
        link = link[0] or link[1]
        seen += 1
        path = os.path.normpath(os.path.join(os.path.dirname(doc), link))
        name = os.path.basename(path)
        where = os.path.relpath(doc, root)
        if not os.path.isfile(path):
            problems.append(f"{where}: {link} does not exist")
            continue
        if os.path.getsize(path) > 150 * 1024:
            problems.append(f"{where}: {link} is larger than 150 KB")
        if not path.startswith(os.path.join(root, "docs", "images") + os.sep):
            problems.append(f"{where}: {link} is not under docs/images/")
        elif name not in script and name not in icons:
            problems.append(f"{where}: {link} is not made by make screenshots")
if seen == 0:
    problems.append("the documents show no picture at all")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
echo "docs pictures: ok"
