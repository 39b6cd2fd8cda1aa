#!/usr/bin/env python3
"""Copies the content folder for the browser, smaller (scripts/web packs the copy):

    web/compact-content.py CONTENT_DIR OUT_DIR

JSON files lose the spaces and line breaks between their tokens (strings, numbers and every key
stay as written, repeated keys too, so the game reads exactly what it reads from the folder);
SVG files lose their comments and the indentation between tags. Notes for people (README, *.md)
stay behind.
"""
import os
import re
import shutil
import sys

JSON_TOKEN = re.compile(r'"(?:[^"\\]|\\.)*"|\s+|[^"\s]+', re.S)
SVG_COMMENT = re.compile(r'<!--.*?-->', re.S)
SVG_BETWEEN_TAGS = re.compile(r'>\s+<')


def compact_json(text):
    return ''.join(t for t in JSON_TOKEN.findall(text) if not t.isspace())


def compact_svg(text):
    return SVG_BETWEEN_TAGS.sub('><', SVG_COMMENT.sub('', text)).strip() + '\n'


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    src, out = sys.argv[1:]
    shutil.rmtree(out, ignore_errors=True)
    before = after = 0
    for root, dirs, files in os.walk(src):
        dirs.sort()
        rel = os.path.relpath(root, src)
        os.makedirs(os.path.join(out, rel), exist_ok=True)
        for name in sorted(files):
            if name.startswith('README') or name.endswith('.md'):
                continue
            path = os.path.join(root, name)
            target = os.path.join(out, rel, name)
            data = open(path, 'rb').read()
            if name.endswith('.json'):
                data = compact_json(data.decode('utf-8')).encode('utf-8')
            elif name.endswith('.svg'):
                data = compact_svg(data.decode('utf-8')).encode('utf-8')
            before += os.path.getsize(path)
            after += len(data)
            with open(target, 'wb') as f:
                f.write(data)
    print(f'{before} bytes of content in {after}')


if __name__ == '__main__':
    main()
