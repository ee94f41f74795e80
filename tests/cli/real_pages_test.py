#!/usr/bin/python3
"""--update over real documentation trees, read back by html5lib as a browser would read them.

Usage: real_pages_test.py BRISKLET_TAGS PACKAGE...

Takes the HTML pages that the named Debian packages install (their documentation trees, made by
Sphinx, DocBook and others), copies them into a scratch folder and updates them with all five
fields. Then, page by page:
- a page refused is byte for byte as it was;
- an updated page's head holds exactly one TITLE and one of each named META, with the texts given,
  and the rest of the tree (elements, attributes, texts, comments) is what it was, blanks in the head
  aside;
- a page that was XHTML (an XML declaration or the XHTML namespace) and well-formed XML still is;
- a second run with the same fields rewrites no file.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import xml.dom.minidom

import html5lib

FIELDS = {
    "title": "Crème brûlée & <friends> \"quoted\"",
    "description": "Recipes for slow bread, 100% by hand",
    "keywords": "bread, recipes, baking",
    "revisit-after": "30 days",
    "copyright": "\u00a9 2027 Somebody & Co.",
}
META_NAMES = ("description", "keywords", "revisit-after", "copyright")


def pages_of(package):
    listing = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True, check=True).stdout
    return [p for p in listing.splitlines() if p.endswith((".html", ".htm", ".xhtml")) and os.path.isfile(p)
            and not os.path.islink(p)]


def parse(data):
    return html5lib.parse(data, treebuilder="dom", namespaceHTMLElements=False)


def is_ours(node):
    if node.nodeType != node.ELEMENT_NODE:
        return False
    if node.tagName == "title":
        return True
    return node.tagName == "meta" and node.getAttribute("name").lower() in META_NAMES


def shape(node, in_head=False):
    """The tree as nested tuples, without our elements and, in the head, without blank texts."""
    if node.nodeType == node.TEXT_NODE:
        text = node.data
        return None if in_head and not text.strip() else ("#text", text.strip() if in_head else text)
    if node.nodeType == node.COMMENT_NODE:
        return ("#comment", node.data)
    if node.nodeType == node.DOCUMENT_TYPE_NODE:
        return ("#doctype", node.name, node.publicId, node.systemId)
    if node.nodeType == node.ELEMENT_NODE:
        if in_head and is_ours(node):
            return None
        inside = in_head or node.tagName == "head"
        attrs = tuple(sorted((a.name, a.value) for a in node.attributes.values()))
        children = tuple(c for c in (shape(k, inside) for k in node.childNodes) if c is not None)
        # Neighbouring texts join once an element between them is left out.
        joined = []
        for c in children:
            if joined and c[0] == "#text" and joined[-1][0] == "#text":
                joined[-1] = ("#text", joined[-1][1] + c[1])
            else:
                joined.append(c)
        return (node.tagName, attrs, tuple(joined))
    return tuple(c for c in (shape(k, in_head) for k in node.childNodes) if c is not None)


def head_fields(document):
    heads = document.getElementsByTagName("head")
    found = {}
    for node in heads[0].childNodes if heads else []:
        if node.nodeType != node.ELEMENT_NODE:
            continue
        if node.tagName == "title":
            found.setdefault("title", []).append("".join(t.data for t in node.childNodes))
        elif node.tagName == "meta" and node.getAttribute("name").lower() in META_NAMES:
            found.setdefault(node.getAttribute("name").lower(), []).append(node.getAttribute("content"))
    return found


def is_xhtml(data):
    start = data[:4096].lstrip(b"\xef\xbb\xbf")
    return start.startswith(b"<?xml") or b'xmlns="http://www.w3.org/1999/xhtml"' in start


def well_formed_xml(data):
    try:
        xml.dom.minidom.parseString(data)
        return True
    except Exception:
        return False


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    tags, packages = sys.argv[1], sys.argv[2:]
    sources = sorted({p for package in packages for p in pages_of(package)})
    if len(sources) < 20:
        sys.exit(f"only {len(sources)} pages found in {' '.join(packages)}; are the packages installed?")
    scratch = tempfile.mkdtemp(prefix="brisklet-real-pages-")
    try:
        copies = []
        for i, source in enumerate(sources):
            copy = os.path.join(scratch, f"{i:04d}-{os.path.basename(source)}")
            shutil.copyfile(source, copy)
            copies.append(copy)
        before = {c: open(c, "rb").read() for c in copies}
        options = [f"--{name}={value}" for name, value in FIELDS.items()]
        first = subprocess.run([tags, *options, "--update", *copies], capture_output=True)
        if first.returncode not in (0, 2):
            sys.exit(f"--update exited with {first.returncode}: {first.stderr.decode(errors='replace')}")
        refused = {c for c in copies if c.encode() in first.stderr and before[c] == open(c, "rb").read()}

        failures = []
        updated = 0
        for copy in copies:
            after = open(copy, "rb").read()
            if after == before[copy]:
                if copy not in refused:
                    failures.append(f"{copy}: left unchanged, and not named as refused")
                continue
            updated += 1
            old, new = parse(before[copy]), parse(after)
            if shape(old) != shape(new):
                failures.append(f"{copy}: the tree changed beyond the five elements")
            fields = head_fields(new)
            for name, value in FIELDS.items():
                if fields.get(name) != [value]:
                    failures.append(f"{copy}: {name} reads {fields.get(name)!r}, not [{value!r}]")
            if is_xhtml(before[copy]) and well_formed_xml(before[copy]) and not well_formed_xml(after):
                failures.append(f"{copy}: was well-formed XML and is not any more")

        stamps = {c: (os.stat(c).st_ino, digest(c)) for c in copies}
        second = subprocess.run([tags, *options, "--update", *copies], capture_output=True)
        for copy in copies:
            if (os.stat(copy).st_ino, digest(copy)) != stamps[copy]:
                failures.append(f"{copy}: rewritten by the second run")
        if second.returncode != first.returncode:
            failures.append(f"the second run exited with {second.returncode}, the first with {first.returncode}")

        print(f"{len(copies)} pages: {updated} updated, {len(refused)} refused")
        if refused:
            print(first.stderr.decode(errors="replace"))
        if updated < len(copies) * 9 // 10:
            failures.append(f"only {updated} of {len(copies)} pages were updated")
        for failure in failures:
            print(failure)
        sys.exit(1 if failures else 0)
    finally:
        shutil.rmtree(scratch)


main()
