#!/usr/bin/env python3
"""Draws the program's pictures into resources/ as XPM files.

The pictures are small pixel drawings, mostly in the 16 classic desktop colours. The glyphs are drawn
as character art or worked out from a few shapes below, and their disabled twins from the glyphs; the
logo is lettered from a small block alphabet. Run it from anywhere after changing a drawing; the XPM files it writes are what the
program uses, and they stay readable and editable by hand too.
"""

import math
import os

PALETTE = {
    'k': '#000000', 'r': '#800000', 'g': '#008000', 'o': '#808000', 'n': '#000080', 'p': '#800080',
    't': '#008080', 's': '#C0C0C0', 'd': '#808080', 'R': '#FF0000', 'G': '#00FF00', 'Y': '#FFFF00',
    'B': '#0000FF', 'M': '#FF00FF', 'C': '#00FFFF', 'w': '#FFFFFF', ' ': 'None',
    # Beyond the sixteen: the pale yellow of the book pages, and the logo's greens, teal and violets.
    'P': '#FFFFC0', 'e': '#5FD3A0', 'f': '#2E8B57', 'h': '#0A4A48', 'l': '#D0B8FF', 'v': '#9860D0',
}

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources')


def grid(art, background):
    """Character art with '.' as the background (transparent) colour."""
    return [list(row.replace('.', background)) for row in art]


def disabled_twin(image, background, lines='k'):
    """The outline in dark grey with a white copy one pixel down and to the right, no fill. The
    outline is the silhouette's edge and the pixels drawn in the colours `lines`."""
    h, w = len(image), len(image[0])

    def inside(x, y):
        return 0 <= x < w and 0 <= y < h and image[y][x] != background

    def outline(x, y):
        if not inside(x, y):
            return False
        if image[y][x] in lines:
            return True
        return not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    result = [[background] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if outline(x, y):
                result[y][x] = 'd'
            elif outline(x - 1, y - 1):
                result[y][x] = 'w'
    return result


def side_by_side(*images):
    return [sum((image[y] for image in images), []) for y in range(len(images[0]))]


def write_xpm(file_name, name, image):
    used = sorted({c for row in image for c in row})
    lines = ['/* XPM */', f'static const char *const {name}[] = {{',
             f'"{len(image[0])} {len(image)} {len(used)} 1",']
    lines += [f'"{c} c {PALETTE[c]}",' for c in used]
    lines += [f'"{"".join(row)}",' for row in image]
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    with open(os.path.join(RESOURCES, file_name), 'w', encoding='ascii') as out:
        out.write('\n'.join(lines) + '\n')


# An open door with light streaming in: black frame, bright doorway, the dark red leaf swung open
# towards the viewer against the left jamb, with its knob; the light falls on the floor in front.
QUIT = [
    '................',
    '..k...kkkkkkkkk.',
    '..kk..kYYYYYYYk.',
    '..krk.kYYYYYYYk.',
    '..krrkkYYYYYYYk.',
    '..krrrkYYYYYYYk.',
    '..krrrkYYYYYYYk.',
    '..krrrkYYYYYYYk.',
    '..kkrrkYYYYYYYk.',
    '..krrrkYYYYYYYk.',
    '..krrrkYYYYYYYk.',
    '..krrrkYYYYYYYk.',
    '..krrkkYYYYYYYk.',
    '..krk.kYYYYYYYk.',
    '..kk..YYYYYYYYYY',
    '..k..YYYYYYYYYYY',
]


def pencil():
    """A pencil lying from top left to bottom right, and the line it has drawn along the bottom."""
    image = [['p'] * 16 for _ in range(16)]
    for y in range(16):
        for x in range(16):
            s, d = x + y, x - y  # along and across the pencil
            if s < 2 or s > 26:
                continue
            half = 3 if s % 2 else 2  # the widest |d| on this diagonal
            if s >= 21:
                half = min(half, 26 - s)  # the sharpened tip narrows
            if abs(d) > half:
                continue
            edge = abs(d) == half or s == 2
            if s >= 24:
                colour = 'd' if not edge or s == 26 else 'k'  # the lead
            elif edge:
                colour = 'k'
            elif s <= 6:
                colour = 'R'  # the eraser
            elif s <= 8:
                colour = 's'  # the metal band
            elif s <= 20:
                colour = 'o' if d < 0 else 'Y'  # the body, shaded on its lower side
            else:
                colour = 's'  # the bare wood of the tip
            image[y][x] = colour
    for x in range(1, 14):
        image[15][x] = 'd'
    return image


def page_with_arrow():
    """A page with its corner folded and lines of text, and a red arrow pointing right."""
    page = [
        '................',
        '.kkkkkkkk.......',
        '.kwwwwwwkk......',
        '.kwddddwkwk.....',
        '.kwwwwwwkkkk....',
        '.kwddddddwwk....',
        '.kwwwwwwwwwk....',
        '.kwddddddwwk....',
        '.kwwwwwwwwwk....',
        '.kwddddddwwk....',
        '.kwwwwwwwwwk....',
        '.kwddddddwwk....',
        '.kwwwwwwwwwk....',
        '.kwddddwwwwk....',
        '.kwwwwwwwwwk....',
        '.kkkkkkkkkkk....',
    ]
    image = grid(page, 't')
    tip_x, mid_y = 15, 9
    arrow = set()
    for y in range(16):
        for x in range(16):
            shaft = 4 <= x <= 10 and abs(y - mid_y) <= 1
            head = 10 <= x <= tip_x - abs(y - mid_y) and abs(y - mid_y) <= 4
            if shaft or head:
                arrow.add((x, y))
    for x, y in arrow:
        edge = any((x + dx, y + dy) not in arrow for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        image[y][x] = 'r' if edge else 'R'
    return image


def check_mark():
    """The OK picture: a green check mark within x 1..16, y 1..15 of an 18 x 18 image. Each arm is
    three dark green pixels across with a bright green edge on its top side and a navy one below."""
    image = [['o'] * 18 for _ in range(18)]

    def arm(y_top, y_bottom, x_top, x_bottom, rising):
        for y in range(y_top, y_bottom + 1):
            t = (y - y_top) / (y_bottom - y_top)
            c = round(x_top + (x_bottom - x_top) * t)
            top, under = ('G', 'n') if rising else ('n', 'G')  # left pixel, right pixel
            row = [top, 'g', 'g', 'g', under] if rising else ['n', 'g', 'g', 'g', 'G']
            if y == y_top:
                row = ['G'] * 5 if not rising else ['G', 'G', 'G', 'G', 'n']
            for i, colour in enumerate(row):
                image[y][c - 2 + i] = colour

    arm(8, 14, 4, 6, rising=False)   # the short arm, falling to the bottom vertex
    arm(1, 14, 14, 6, rising=True)   # the long arm, rising to the top right
    for x in range(4, 9):            # the bottom vertex: the underside of both arms
        image[15][x] = 'n'
    image[15][4] = 'o'
    image[15][8] = 'o'
    return image


def chip_icon():
    """An integrated-circuit chip seen from above, lying from upper left to lower right: a black body
    with grey edges and a round mark near its upper-left end, five yellow pins along each long side.
    Drawn in diagonal coordinates (s = x + y runs along the chip, d = x - y across it), so that its
    edges and pins are clean pixel staircases."""
    image = [[' '] * 32 for _ in range(32)]
    s_min, s_max, d_max = 13, 49, 7

    def in_body(x, y):
        return s_min <= x + y <= s_max and abs(x - y) <= d_max

    for y in range(32):
        for x in range(32):
            s, d = x + y, x - y
            if in_body(x, y):
                edge = not all(in_body(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                lit = s < 31 - 12 or d > 0  # the upper-left end and the upper side catch the light
                image[y][x] = ('s' if lit else 'd') if edge else 'k'
            elif d_max < abs(d) <= d_max + 6:
                for centre in (17, 24, 31, 38, 45):
                    if s in (centre, centre + 1):
                        image[y][x] = 'Y' if s == centre else 'o'
    for dy, row in enumerate(('.ss.', 'ssss', 'ssss', '.ss.')):
        for dx, c in enumerate(row):
            if c == 's':
                image[8 + dy][8 + dx] = 's'
    return image


def page_icon():
    """The program's own icon: a sheet of a web page with a folded corner and a tag on it."""
    size = 32
    image = [[' '] * size for _ in range(size)]
    left, top, right, bottom, fold = 5, 1, 26, 30, 7

    def on_sheet(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        return x - left <= (right - fold - left) or y - top >= x - (right - fold)

    for y in range(size):
        for x in range(size):
            if on_sheet(x, y):
                edge = not all(on_sheet(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                image[y][x] = 'k' if edge else 'w'
    # The folded corner, turned down towards the viewer.
    for i in range(fold + 1):
        for j in range(i + 1):
            x, y = right - fold + j, top + i
            image[y][x] = 'k' if j in (0, i) or i == fold else 's'
    # Lines of text above and below the tag.
    for y, (start, end) in ((6, (8, 17)), (9, (8, 21)), (24, (8, 22)), (27, (8, 19))):
        for x in range(start, end + 1):
            image[y][x] = 'd'
    # The tag: a navy "<" and ">" around a red "/".
    for i in range(5):
        for x, y in ((12 - i, 13 + i), (12 - i, 21 - i), (19 + i, 13 + i), (19 + i, 21 - i)):
            image[y][x] = image[y][x + 1] = 'n'
    for i in range(9):
        image[21 - i][14 + i // 2] = 'R'
        image[21 - i][15 + i // 2] = 'R'
    return image


def draw_line(image, start, end, colour):
    """A one-pixel line from `start` to `end`, both ends included."""
    (x0, y0), (x1, y1) = start, end
    steps = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(steps + 1):
        # Halves round up, so that a slope of one half gives an even staircase.
        x = math.floor(x0 + (x1 - x0) * i / steps + 0.5) if steps else x0
        y = math.floor(y0 + (y1 - y0) * i / steps + 0.5) if steps else y0
        image[y][x] = colour


# An open book whose pale yellow pages curve up at their outer edges, grey page edges and a blue cover
# beneath, and a large red question mark standing in the middle, its hook rising above the pages in a
# pale yellow glow.
ABOUT = [
    '................',
    '.....PPPPPP.....',
    '....PRRRRRRP....',
    '...PRRPPPPRRP...',
    '...PRRP..PRRP...',
    '....PP..PRRRP...',
    '.......PRRRP....',
    '.dd...PRRP...dd.',
    'dPPdd..RR..ddPPd',
    'dPPPPddRRddPPPPd',
    'dPPPPPPddPPPPPPd',
    'dPPPPPPRRPPPPPPd',
    'dPPPPPPRRPPPPPPd',
    'dsdsdsdddddsdsdd',
    'BBBBBBBBBBBBBBBB',
    '.nnnnnnnnnnnnnn.',
]


def book_from_above():
    """The Help glyph: an open book lying at an angle, seen from above. A white rhombus of two pages
    outlined in black, the black spine from its upper right to its lower left, striped page edges along
    the lower right side and a thin blue cover band beneath."""
    image = [['o'] * 16 for _ in range(16)]
    # Long sides two across for one down, short sides one across for one down.
    top, right, bottom, left = (7, 0), (15, 4), (8, 11), (0, 7)

    def below(point, rows):
        return point[0], point[1] + rows

    # The cover under the lower left side, the leaves' edges under the lower right side, grey and
    # white in turn, and the cover under those.
    draw_line(image, below(left, 1), below(bottom, 1), 'B')
    for rows, colour in ((1, 'd'), (2, 'w'), (3, 'd'), (4, 'B')):
        draw_line(image, below(right, rows), below(bottom, rows), colour)
    outline = [row[:] for row in image]
    for a, b in ((top, right), (right, bottom), (bottom, left), (left, top)):
        draw_line(outline, a, b, 'k')
    for y, row in enumerate(outline):
        xs = [x for x, c in enumerate(row) if c == 'k']
        for x in range(min(xs, default=0), max(xs, default=-1) + 1):
            image[y][x] = 'k' if row[x] == 'k' else 'w'
    draw_line(image, (11, 2), (4, 9), 'k')  # the spine
    return image


# The logo's heavy block capitals, each cell drawn two pixels square.
LOGO_LETTERS = {
    'O': ['.####.', '######', '##..##', '##..##', '##..##', '##..##', '##..##', '##..##', '######', '.####.'],
    'R': ['#####.', '######', '##..##', '##..##', '######', '#####.', '##.##.', '##.###', '##..##', '##..##'],
    'V': ['##..##', '##..##', '##..##', '##..##', '##..##', '###.##', '.####.', '.####.', '..##..', '..##..'],
    'A': ['.####.', '######', '##..##', '##..##', '######', '######', '##..##', '##..##', '##..##', '##..##'],
    'N': ['##..##', '###.##', '###.##', '######', '######', '##.###', '##.###', '##..##', '##..##', '##..##'],
    'T': ['######', '######', '..##..', '..##..', '..##..', '..##..', '..##..', '..##..', '..##..', '..##..'],
}

# The tagline's letters, before the perspective.
TAGLINE_LETTERS = {
    'S': ['.######', '##.....', '##.....', '.#####.', '.....##', '.....##', '######.'],
    'O': ['.#####.', '##...##', '##...##', '##...##', '##...##', '##...##', '.#####.'],
    'F': ['#######', '##.....', '##.....', '######.', '##.....', '##.....', '##.....'],
    'T': ['#######', '..###..', '..###..', '..###..', '..###..', '..###..', '..###..'],
    'W': ['##...##', '##...##', '##...##', '##.#.##', '##.#.##', '#######', '.##.##.'],
    'A': ['.#####.', '##...##', '##...##', '#######', '##...##', '##...##', '##...##'],
    'R': ['######.', '##...##', '##...##', '######.', '##.##..', '##..##.', '##...##'],
    'E': ['#######', '##.....', '##.....', '######.', '##.....', '##.....', '#######'],
}


def logo():
    """The maker's logo, 100 x 38 on black: "ORVANTA" in heavy block capitals of mottled sea green
    with a dark teal halo, and under it "SOFTWARE" in lavender and purple, lying on a floor that
    recedes from the viewer: narrow at its top edge, wide at its bottom edge."""
    width, height = 100, 38
    image = [['k'] * width for _ in range(height)]

    # The upper row: each letter cell 6 x 10 drawn 2 x 2, so 12 x 20, one letter every 14 pixels.
    letters = set()
    for i, name in enumerate('ORVANTA'):
        for y, row in enumerate(LOGO_LETTERS[name]):
            for x, c in enumerate(row):
                if c == '#':
                    for dy in (0, 1):
                        for dx in (0, 1):
                            letters.add((2 + 14 * i + 2 * x + dx, 1 + 2 * y + dy))
    for x, y in letters:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in letters:
                    image[y + dy][x + dx] = 'h'
    for x, y in letters:
        image[y][x] = 'e' if (x + y) % 2 else 'f'

    # The lower row: the tagline's 7 x 7 letters with one blank column between, drawn through a
    # trapezoid, one pixel row for the far top row of the letters and two for each nearer one.
    text = 'SOFTWARE'
    flat = [''.join(TAGLINE_LETTERS[c][y] + '.' for c in text)[:-1] for y in range(7)]
    flat_width = len(flat[0])
    source_rows = [0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6]
    row_top, top_width, bottom_width = 24, 76, 98
    for j, source_y in enumerate(source_rows):
        span = top_width + (bottom_width - top_width) * (j + 0.5) / len(source_rows)
        start = (width - span) / 2
        for x in range(width):
            u = (x + 0.5 - start) / span
            if 0 <= u < 1 and flat[source_y][int(u * flat_width)] == '#':
                image[row_top + j][x] = 'l' if j < 7 else 'v'
    return image


def main():
    quit_normal = grid(QUIT, 'o')
    write_xpm('quit_glyph.xpm', 'quit_glyph_xpm', side_by_side(quit_normal, disabled_twin(quit_normal, 'o')))
    create_normal = pencil()
    write_xpm('create_glyph.xpm', 'create_glyph_xpm',
              side_by_side(create_normal, disabled_twin(create_normal, 'p')))
    clip_normal = page_with_arrow()
    write_xpm('clip_glyph.xpm', 'clip_glyph_xpm', side_by_side(clip_normal, disabled_twin(clip_normal, 't', 'kr')))
    ok_normal = check_mark()
    write_xpm('bbok.xpm', 'bbok_xpm', side_by_side(ok_normal, disabled_twin(ok_normal, 'o')))
    write_xpm('input_icon.xpm', 'input_icon_xpm', chip_icon())
    write_xpm('main_icon.xpm', 'main_icon_xpm', page_icon())
    about_normal = grid(ABOUT, 'o')
    write_xpm('about_glyph.xpm', 'about_glyph_xpm', side_by_side(about_normal, disabled_twin(about_normal, 'o')))
    help_normal = book_from_above()
    write_xpm('help_glyph.xpm', 'help_glyph_xpm', side_by_side(help_normal, disabled_twin(help_normal, 'o')))
    write_xpm('logo.xpm', 'logo_xpm', logo())


if __name__ == '__main__':
    main()
