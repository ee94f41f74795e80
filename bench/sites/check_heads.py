"""What a user would write instead of brisklet-tags --check: each page parsed with BeautifulSoup on
lxml, the same checks of title and description (missing, empty, repeated in the head, outside it,
too long in characters, the same on two pages), one line per finding. No widths in pixels: that
would need a font library of its own. Usage: check_heads.py < NAMES, each name ended by a NUL."""

import sys
from collections import defaultdict

from bs4 import BeautifulSoup

seen = defaultdict(list)
findings = 0


def report(page, rule):
    global findings
    findings += 1
    print(f'{page}: warning: [{rule}]')


pages = [name for name in sys.stdin.buffer.read().decode().split('\0') if name]
for page in pages:
    with open(page, 'rb') as f:
        soup = BeautifulSoup(f.read(), 'lxml')
    head = soup.head
    for kind, find in (('title', lambda h: h.find_all('title')),
                       ('description', lambda h: h.find_all('meta', attrs={'name': lambda n: n and n.lower() == 'description'}))):
        found = find(head) if head else []
        if not found:
            report(page, 'missing-' + kind)
            continue
        text = found[0].get_text() if kind == 'title' else found[0].get('content', '')
        text = ' '.join(text.split())
        if not text:
            report(page, 'empty-' + kind)
        if len(found) > 1:
            report(page, 'duplicate-element')
        if len(text) > (60 if kind == 'title' else 160):
            report(page, kind + '-too-long')
        seen[(kind, text)].append(page)
    body = soup.body
    if body and (body.find('title') or body.find('meta')):
        report(page, 'outside-head')
for (kind, text), pages in seen.items():
    if text and len(pages) > 1:
        for page in pages:
            report(page, 'duplicate-' + kind)
print(f'{len(pages)} pages, {findings} findings', file=sys.stderr)
