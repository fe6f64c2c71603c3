#!/usr/bin/env python3
"""lumoraconv --list --json over the shared movies and casts and a generated projector: every
document follows the installed schema, names the members of the text listing, and the output
names are the files a conversion writes.
  json_listing_test.py LUMORACONV MOVIEGEN SCHEMA TESTDATA"""
import json
import os
import re
import subprocess
import sys
import tempfile

SKIP = 77


def check(value, schema, where):
    """The part of JSON Schema the listing's schema uses: type, enum, required, properties,
    additionalProperties, items, minimum, maximum."""
    types = schema.get("type")
    if types is not None:
        names = {"object": dict, "array": list, "string": str, "boolean": bool, "null": type(None)}
        allowed = types if isinstance(types, list) else [types]
        ok = any((t == "integer" and isinstance(value, int) and not isinstance(value, bool))
                 or (t != "integer" and isinstance(value, names[t])) for t in allowed)
        assert ok, f"{where}: {value!r} is not {types}"
    if "enum" in schema:
        assert value in schema["enum"], f"{where}: {value!r} not in {schema['enum']}"
    if "minimum" in schema:
        assert value >= schema["minimum"], f"{where}: {value} below {schema['minimum']}"
    if "maximum" in schema:
        assert value <= schema["maximum"], f"{where}: {value} above {schema['maximum']}"
    if isinstance(value, dict):
        props = schema.get("properties", {})
        for key in schema.get("required", []):
            assert key in value, f"{where}: no {key}"
        for key, item in value.items():
            assert key in props or schema.get("additionalProperties", True), f"{where}: {key}?"
            if key in props:
                check(item, props[key], f"{where}.{key}")
    if isinstance(value, list) and "items" in schema:
        for i, item in enumerate(value):
            check(item, schema["items"], f"{where}[{i}]")


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=False)


def text_members(tool, path):
    """(offset, [(number, width, height, depth)...]) per movie of the text listing."""
    movies = []
    for line in run(tool, "--list", path).stdout.splitlines():
        m = re.match(r"movie at (\d+) ", line)
        if m:
            movies.append((int(m.group(1)), []))
        elif re.match(r"  \d", line):
            number, width, height, depth = map(int, line.split()[:4])
            movies[-1][1].append((number, width, height, depth))
    return movies


def main():
    tool, moviegen, schema_path, testdata = sys.argv[1:5]
    director = os.path.join(testdata, "director")
    if not os.path.isdir(director):
        print(f"real test files not found at {testdata}")
        return 1 if os.environ.get("LUMORA_TESTDATA_REQUIRED") else SKIP
    schema = json.load(open(schema_path, encoding="utf-8"))
    files = sorted(os.path.join(d, f) for d, _, names in os.walk(director) for f in names
                   if f.lower().endswith((".dir", ".dxr", ".dcr", ".cst", ".cxt", ".cct")))
    work = tempfile.mkdtemp()
    subprocess.run([moviegen, work], check=True, capture_output=True)
    projector = os.path.join(work, "sample.exe")
    files += [os.path.join(work, "sample.dcr"), projector]
    settings = os.path.join(work, "none.ini")
    open(settings, "w").close()

    options = ["--settings", settings, "--min-size", "16x16", "-f", "png"]
    listed = run(tool, *options, "--list", "--json", *files)
    assert listed.returncode == 0, listed.stderr
    docs = [json.loads(line) for line in listed.stdout.splitlines()]
    assert [d["file"] for d in docs] == files
    for doc in docs:
        check(doc, schema, doc["file"])
        got = [(m["offset"], [(b["number"], b["width"], b["height"], b["depth"])
                              for b in m["members"]]) for m in doc["movies"]]
        assert got == text_members(tool, doc["file"]), doc["file"]
        assert "error" not in doc and doc["movies"], doc["file"]
        compressed = doc["file"].endswith(".dcr")
        assert all(m["afterburner"] == compressed for m in doc["movies"]), doc["file"]
    assert len(docs[-1]["movies"]) > 1 and docs[-1]["kind"] == "projector"
    assert any("name" in b for d in docs for m in d["movies"] for b in m["members"])

    # The outputs named are those a conversion with the same options writes.
    for i, doc in enumerate(docs):
        out = os.path.join(work, f"out{i}")
        run(tool, "-q", *options, "-o", out, doc["file"])
        written = sorted(os.path.relpath(os.path.join(d, f), out)
                         for d, _, names in os.walk(out) for f in names)
        named = sorted(b["output"] for m in doc["movies"] for b in m["members"] if b["output"])
        assert written == named, (doc["file"], written, named)

    # A file that cannot be read gives its error, the others their listing, and status 1.
    missing = os.path.join(work, "missing.dir")
    bad = run(tool, "--list", "--json", missing, projector)
    lines = [json.loads(line) for line in bad.stdout.splitlines()]
    assert bad.returncode == 1 and len(lines) == 2, bad
    for doc in lines:
        check(doc, schema, doc["file"])
    assert lines[0]["error"] == "cannot open" and lines[0]["movies"] == []
    assert "error" not in lines[1]
    print(f"{len(docs)} listings follow the schema and match the text listing and the outputs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
