"""brisklet-tags --check, --export and --update --from as a real process, read by the clients a user
meets: Python's csv module edits the table as a spreadsheet script would, html5lib reads the pages as
browsers do, and real pages from Debian's documentation trees feed the export and the update.

Usage: site_heads_test.py BRISKLET_TAGS MAN_PAGE
"""

import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

import html5lib

TAGS = None
MAN_PAGE = None
NS = '{http://www.w3.org/1999/xhtml}'

# Pages with the shapes the table must carry: references, quotes, commas, line ends in a
# description, another encoding, no head at all, a formula-like title.
FIXTURES = {
    'plain.html': b'<!DOCTYPE html>\n<html><head>\n<meta charset="utf-8">\n<title>Home</title>\n'
                  b'<meta name="description" content="Recipes, for &quot;slow&quot; bread">\n'
                  b'</head><body><p>x</p></body></html>\n',
    'refs.html': b'<html><head><meta charset=utf-8><TITLE>Fish &amp; chips\n  &copy; 2026</TITLE>\n'
                 b'<META NAME=Keywords CONTENT="fish, chips">\n<meta name=description content="two\nlines">'
                 b'</head><body></body></html>\n',
    'latin1.html': b'<html><head><meta charset="iso-8859-1"><title>Caf\xe9 cr\xe8me</title>'
                   b'<meta name="copyright" content="\xa9 Me"></head><body>\xe9</body></html>\n',
    'formula.html': b'<html><head><meta charset=utf-8><title>=1+1</title></head></html>\n',
    'bare.html': b'<p>No head here</p>\n',
}
COLUMNS = ['page', 'title', 'description', 'keywords', 'revisit-after', 'copyright']
FIELD_NAMES = {'description', 'keywords', 'revisit-after', 'copyright'}


def real_pages(limit=40):
    """Up to `limit` HTML pages from /usr/share/doc, the same ones each time."""
    found = []
    for root, _, files in os.walk('/usr/share/doc'):
        for name in files:
            path = os.path.join(root, name)
            if name.endswith('.html') and not os.path.islink(path) and os.path.getsize(path) < (1 << 20):
                found.append(path)
    return sorted(found)[:limit]


def run(args, cwd, env=None):
    return subprocess.run([TAGS] + args, cwd=cwd, capture_output=True, env=env)


def reading(path):
    """The five fields as html5lib reads the page: the first element of each kind in the head."""
    with open(path, 'rb') as f:
        data = f.read()
    # An undeclared page that is valid UTF-8 is read as UTF-8, the rule the command documents.
    override = None
    try:
        data.decode('utf-8')
        if b'charset' not in data.lower() and b'encoding=' not in data[:100]:
            override = 'utf-8'
    except UnicodeDecodeError:
        pass
    doc = html5lib.parse(data, override_encoding=override) if override else html5lib.parse(data)
    head = doc.find(NS + 'head')
    fields = dict.fromkeys(COLUMNS[1:], '')
    titles = [t for t in head.iter(NS + 'title')]
    if titles:
        # Stripped and collapsed on ASCII whitespace, as document.title gives it.
        fields['title'] = ' '.join(w for w in re.split('[ \t\n\f\r]+', ''.join(titles[0].itertext())) if w)
    seen = set()
    for meta in head.iter(NS + 'meta'):
        name = (meta.get('name') or '').lower()
        if name in FIELD_NAMES and name not in seen:
            seen.add(name)
            fields[name] = meta.get('content') or ''
    return fields


def snapshot(folder):
    """Each page's bytes, inode and modification time: a rewrite changes the inode."""
    out = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith('.html') or name.endswith('.htm'):
            st = os.stat(path)
            with open(path, 'rb') as f:
                out[name] = (f.read(), st.st_ino, st.st_mtime_ns)
    return out


class SiteHeads(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='site-heads-')
        for name, data in FIXTURES.items():
            with open(os.path.join(self.dir, name), 'wb') as f:
                f.write(data)
        self.pages = sorted(FIXTURES)
        for i, path in enumerate(real_pages()):
            name = 'doc%02d-%s' % (i, os.path.basename(path))
            shutil.copyfile(path, os.path.join(self.dir, name))
            self.pages.append(name)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def export(self, *extra):
        result = run(['--export'] + list(extra) + self.pages, self.dir)
        self.assertIn(result.returncode, (0, 2), result.stderr)
        return result

    def table(self):
        result = self.export()
        return list(csv.DictReader(io.StringIO(result.stdout.decode('utf-8'), newline='')))

    def write_table(self, name, rows, columns=COLUMNS):
        with open(os.path.join(self.dir, name), 'w', newline='', encoding='utf-8') as f:
            writer = csv.DictWriter(f, fieldnames=columns)
            writer.writeheader()
            writer.writerows(rows)

    def test_export_is_what_a_browsers_parser_reads(self):
        rows = self.table()
        exported = {row['page']: row for row in rows}
        self.assertEqual(exported['bare.html'], dict.fromkeys(COLUMNS, '') | {'page': 'bare.html'})
        self.assertGreaterEqual(len(exported), len(FIXTURES))
        for page, row in exported.items():
            with self.subTest(page=page):
                expected = reading(os.path.join(self.dir, page))
                got = {k: v for k, v in row.items() if k != 'page'}
                if page == 'formula.html':
                    self.assertEqual(got['title'], "'=1+1")  # marked, so no spreadsheet runs it
                    got['title'] = '=1+1'
                self.assertEqual(got, expected)

    def test_an_unchanged_table_rewrites_no_page(self):
        before = snapshot(self.dir)
        for form, name in (('csv', 'heads.csv'), ('tsv', 'heads.tsv'), ('json', 'heads.jsonl')):
            with self.subTest(form=form):
                result = self.export('--format=' + form)
                with open(os.path.join(self.dir, name), 'wb') as f:
                    f.write(result.stdout)
                update = run(['--update', '--from', name], self.dir)
                self.assertEqual(update.returncode, 0, update.stderr)
                self.assertEqual(snapshot(self.dir), before)

    def test_an_edited_cell_is_written_and_reads_back(self):
        rows = self.table()
        by_page = {row['page']: row for row in rows}
        by_page['plain.html']['title'] = 'Pain, "lent" & levain'
        by_page['latin1.html']['description'] = 'Caf\u00e9 cr\u00e8me \u2014 and more'
        by_page['refs.html']['keywords'] = ''
        self.write_table('heads.csv', rows)
        before = snapshot(self.dir)
        update = run(['--update', '--from', 'heads.csv'], self.dir)
        self.assertEqual(update.returncode, 0, update.stderr)
        after = snapshot(self.dir)
        changed = {name for name in before if before[name] != after[name]}
        self.assertEqual(changed, {'plain.html', 'latin1.html', 'refs.html'})
        self.assertEqual(reading(os.path.join(self.dir, 'plain.html'))['title'], 'Pain, "lent" & levain')
        self.assertEqual(reading(os.path.join(self.dir, 'latin1.html'))['description'],
                         'Caf\u00e9 cr\u00e8me \u2014 and more')
        self.assertNotIn(b'KEYWORDS', after['refs.html'][0].upper().replace(b'<META NAME=DESCRIPTION', b''))
        # And the export now gives the edited table.
        self.assertEqual([r for r in self.table()], rows)

    def test_a_missing_column_leaves_its_field_and_options_go_over_columns(self):
        rows = [{'page': 'plain.html', 'title': 'New', 'copyright': 'from the table'},
                {'page': 'refs.html', 'title': 'Fish & chips \u00a9 2026', 'copyright': ''}]
        self.write_table('part.csv', rows, ['page', 'title', 'copyright'])
        update = run(['--update', '--from', 'part.csv', '--copyright', '\u00a9 Option'], self.dir)
        self.assertEqual(update.returncode, 0, update.stderr)
        plain = reading(os.path.join(self.dir, 'plain.html'))
        self.assertEqual(plain['title'], 'New')
        self.assertEqual(plain['copyright'], '\u00a9 Option')
        self.assertEqual(plain['description'], 'Recipes, for "slow" bread')
        refs = reading(os.path.join(self.dir, 'refs.html'))
        self.assertEqual(refs['copyright'], '\u00a9 Option')
        self.assertEqual(refs['keywords'], 'fish, chips')
        # The title was equal as read, so its element kept its bytes.
        with open(os.path.join(self.dir, 'refs.html'), 'rb') as f:
            self.assertIn(b'<TITLE>Fish &amp; chips\n  &copy; 2026</TITLE>', f.read())

    def test_a_page_listed_twice_stops_the_update_before_any_write(self):
        rows = [{'page': 'plain.html', 'title': 'One'}, {'page': 'refs.html', 'title': 'Two'},
                {'page': './plain.html', 'title': 'Three'}]
        self.write_table('twice.csv', rows, ['page', 'title'])
        before = snapshot(self.dir)
        update = run(['--update', '--from', 'twice.csv'], self.dir)
        self.assertEqual(update.returncode, 2)
        self.assertEqual(update.stderr.decode(),
                         'brisklet-tags: --from: "twice.csv" line 4: "./plain.html" is the page of line 2 as '
                         'well; nothing is written\n')
        self.assertEqual(snapshot(self.dir), before)

    def test_a_page_that_fails_is_reported_and_the_others_go_on(self):
        rows = [{'page': 'missing.html', 'title': 'X'}, {'page': 'plain.html', 'title': 'Done'}]
        self.write_table('some.csv', rows, ['page', 'title'])
        update = run(['--update', '--from', 'some.csv'], self.dir)
        self.assertEqual(update.returncode, 2)
        self.assertIn(b'"missing.html": cannot read it', update.stderr)
        self.assertEqual(reading(os.path.join(self.dir, 'plain.html'))['title'], 'Done')

    def test_the_spreadsheet_round_trip(self):
        soffice = shutil.which('soffice')
        if not soffice:
            self.skipTest('LibreOffice Calc is not installed (Debian: libreoffice-calc-nogui)')
        result = self.export()
        with open(os.path.join(self.dir, 'heads.csv'), 'wb') as f:
            f.write(result.stdout)
        out = os.path.join(self.dir, 'calc')
        os.mkdir(out)
        # UTF-8 (76), comma-separated, quoted text cells read as text: how a user opens and saves it.
        filter_options = '44,34,76,1,,0,false,true,false,false,false'
        subprocess.run([soffice, '--headless', '-env:UserInstallation=file://' + self.dir + '/profile',
                        '--infilter=CSV:' + filter_options, '--convert-to', 'csv:Text - txt - csv (StarCalc):' +
                        filter_options, '--outdir', out, os.path.join(self.dir, 'heads.csv')],
                       check=True, capture_output=True, timeout=300)
        with open(os.path.join(out, 'heads.csv'), encoding='utf-8', newline='') as f:
            back = list(csv.reader(f))
        self.assertEqual(back, list(csv.reader(io.StringIO(result.stdout.decode('utf-8'), newline=''))))
        before = snapshot(self.dir)
        update = run(['--update', '--from', os.path.join(out, 'heads.csv')], self.dir)
        self.assertEqual(update.returncode, 0, update.stderr)
        self.assertEqual(snapshot(self.dir), before)


class Check(unittest.TestCase):
    maxDiff = None

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='site-check-')

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, data):
        with open(os.path.join(self.dir, name), 'wb') as f:
            f.write(data)

    def test_findings_are_compiler_lines_and_the_status_says_what_was_found(self):
        self.write('good.html', FIXTURES['plain.html'])
        self.assertEqual(run(['--check', 'good.html'], self.dir).returncode, 0)
        self.write('a.html', b'<html><head>\n<title>Same</title>\n</head><body>\n<title>Late</title>\n</body>\n')
        self.write('b.html', b'<html><head><meta charset=utf-8><title> Same </title>'
                             b'<meta name=description content="' + b'x' * 161 + b'"></head></html>')
        result = run(['--check', 'a.html', 'b.html', 'good.html'], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode().splitlines(), [
            'a.html:2:20: warning: the head has no DESCRIPTION META element [missing-description]',
            'a.html:4:1: warning: a TITLE element outside the head, which browsers and search engines do not '
            'take as the page\'s [outside-head]',
            'b.html:1:54: warning: the description is 161 characters long (more than 160) and 1127 pixels wide '
            '(more than 920), so a search result cuts it [description-too-long]',
            'a.html:2:1: warning: the same title as 1 other page, "b.html" [duplicate-title]',
            'b.html:1:33: warning: the same title as 1 other page, "a.html" [duplicate-title]',
        ])
        self.assertEqual(result.stderr.decode(), 'brisklet-tags: 3 pages read, 5 findings: missing-description 1, '
                         'outside-head 1, description-too-long 1, duplicate-title 2\n')
        missing = run(['--check', 'good.html', 'missing.html'], self.dir)
        self.assertEqual(missing.returncode, 2)
        self.assertEqual(missing.stdout.decode(),
                         'missing.html: error: cannot read it: No such file or directory [refused]\n')

    def test_a_page_given_twice_is_read_once(self):
        self.write('a.html', b'<html><head><title>Home</title><meta name=description content=d></head></html>')
        os.symlink('a.html', os.path.join(self.dir, 'link.html'))
        check = run(['--check', 'a.html', './a.html', 'link.html'], self.dir)
        self.assertEqual((check.returncode, check.stdout), (0, b''))
        self.assertEqual(check.stderr.decode(),
                         'brisklet-tags: "./a.html": note: the same page as "a.html", taken once\n'
                         'brisklet-tags: "link.html": note: the same page as "a.html", taken once\n'
                         'brisklet-tags: 1 page read, 0 findings\n')
        exported = run(['--export', 'a.html', 'link.html'], self.dir)
        with open(os.path.join(self.dir, 'heads.csv'), 'wb') as f:
            f.write(exported.stdout)
        self.assertEqual(exported.stdout.count(b'a.html'), 1)
        self.assertEqual(run(['--update', '--from', 'heads.csv'], self.dir).returncode, 0)

    def test_json_lines_have_stable_fields_and_rules_can_be_chosen(self):
        self.write('a.html', b'<html><head><title>Terms&notices</title></head></html>')
        result = run(['--check', '--format=json', '--skip=missing-description', 'a.html'], self.dir)
        self.assertEqual(result.returncode, 1)
        self.assertEqual([json.loads(line) for line in result.stdout.decode().splitlines()], [
            {'page': 'a.html', 'line': 1, 'column': 25, 'rule': 'typed-differently',
             'message': '"&not" is read as "\u00ac"; write "&amp;" for a plain "&"',
             'text': 'Terms\u00acices'}])
        only = run(['--check', '--rules=missing-title,missing-description', 'a.html'], self.dir)
        self.assertEqual(only.stdout.decode(),
                         'a.html:1:41: warning: the head has no DESCRIPTION META element [missing-description]\n')
        bad = run(['--check', '--rules=missing-titel', 'a.html'], self.dir)
        self.assertEqual((bad.returncode, bad.stderr.decode()),
                         (2, 'brisklet-tags: --rules: "missing-titel" is not a rule (see --help)\n'))

    def test_workers_keep_the_order(self):
        names = []
        for i, path in enumerate(real_pages(200)):
            names.append('p%03d.html' % i)
            shutil.copyfile(path, os.path.join(self.dir, names[-1]))
        one = run(['--check', '-j', '1'] + names, self.dir)
        many = run(['--check', '-j', '8'] + names, self.dir)
        self.assertEqual(one.stdout, many.stdout)
        self.assertEqual(one.stderr, many.stderr)
        self.assertEqual(run(['--export', '-j', '1'] + names, self.dir).stdout,
                         run(['--export', '-j', '8'] + names, self.dir).stdout)

    def test_the_font_library_is_loaded_by_check_alone(self):
        self.write('a.html', FIXTURES['plain.html'])
        env = dict(os.environ, LD_DEBUG='libs')
        compose = run(['--title', 'x'], self.dir, env)
        self.assertNotIn(b'harfbuzz', compose.stderr)
        check = run(['--check', 'a.html'], self.dir, env)
        self.assertIn(b'libharfbuzz.so.0', check.stderr)


class Documentation(unittest.TestCase):
    OPTIONS = ['--check', '--export', '--from', '--format', '--rules', '--skip', '--title-chars',
               '--title-pixels', '--description-chars', '--description-pixels']
    RULES = ['missing-title', 'empty-title', 'missing-description', 'empty-description', 'duplicate-element',
             'outside-head', 'title-too-long', 'description-too-long', 'duplicate-title',
             'duplicate-description', 'typed-differently', 'encoding']

    def test_help_lists_every_option_and_rule_within_80_columns(self):
        help_text = run(['--help'], '/').stdout.decode()
        self.assertEqual([line for line in help_text.splitlines() if len(line) > 80], [])
        for word in self.OPTIONS + self.RULES:
            self.assertIn(word, help_text)

    def test_man_page_describes_every_option_and_rule(self):
        with open(MAN_PAGE, encoding='utf-8') as f:
            page = f.read().replace('\\-', '-')
        for word in self.OPTIONS + self.RULES:
            self.assertIn(word, page)


if __name__ == '__main__':
    TAGS = os.path.abspath(sys.argv.pop(1))
    MAN_PAGE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
