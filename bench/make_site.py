#!/usr/bin/env python3
"""Pages as a site generator writes them, for the benches: a head of a few lines, then paragraphs up
to each page's size, the same pages on every run.

Usage: make_site.py FOLDER MIN_KB MAX_KB PAGES [KIND]
  KIND  plain (default): each page with its own title and description;
        svg: the same with an inline SVG's title at the top of the body, which a head reader must
        not take for the page's;
        findings: what a check finds on a real site: every 7th page without a description, every
        11th with a title another page has, every 13th with one too long for a search result.
"""
import os
import random
import sys

folder, low, high, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
kind = sys.argv[5] if len(sys.argv) > 5 else 'plain'
if kind not in ('plain', 'svg', 'findings'):
    sys.exit(f'{sys.argv[0]}: unknown kind {kind!r}')
os.makedirs(folder, exist_ok=True)

rng = random.Random(1998)
words = "bread rye sourdough crust crumb oven flour water salt starter proof knead bake loaf".split()
paragraphs = ['<p>' + ' '.join(rng.choice(words) for _ in range(rng.randint(8, 30))) + '</p>\n'
              for _ in range(4096)]


def head_of(i):
    title, description = f'Page {i}', f'  <meta name="description" content="Page {i} of the site">\n'
    if kind == 'findings':
        if i % 11 == 0:
            title = f'Page {i % (count - count // 11)}'
        if i % 13 == 0:
            title += ' about bread, rye, sourdough and everything else that a bakery sells'
        if i % 7 == 0:
            description = ''
    return ('<!DOCTYPE html>\n<html lang="en">\n<head>\n  <meta charset="utf-8">\n'
            f'  <title>{title}</title>\n{description}  <link rel="stylesheet" href="/site.css">\n'
            '</head>\n<body>\n')


for i in range(count):
    size = rng.randint(low * 1024, high * 1024)
    head = head_of(i)
    body = []
    if kind == 'svg':
        body.append('<svg viewBox="0 0 16 16" width="16"><title>Search</title>'
                    '<path d="M6 1a5 5 0 1 0 0 10"/></svg>\n')
    length = len(head) + sum(map(len, body))
    while length < size - 20:
        line = paragraphs[rng.randrange(len(paragraphs))]
        body.append(line)
        length += len(line)
    with open(os.path.join(folder, f'page{i:05d}.html'), 'w') as f:
        f.write(head + ''.join(body) + '</body>\n</html>\n')
