#!/usr/bin/env python3
"""Makes the site from the web build's parts (scripts/web runs it; the browser tests run it again
to make a "newer build" of a site).

    web/make-site.py PARTS_DIR WEB_DIR OUT_DIR [--label TEXT]

PARTS_DIR holds the game (game.js, game.wasm), its packed content (game.data, game-data.js) and
the icons (web/make-icons.js); WEB_DIR the page (index.html, page.js, page.css, sw.js,
manifest.webmanifest). OUT_DIR gets the site:

- every file but index.html and sw.js is named after its content (game.3f2a9c81d0.wasm), so a
  browser may keep it for a year and two builds never share a name for different bytes;
- index.html holds page.css and names this build's files, sw.js lists them (the service worker keeps one build's
  files together, and moves to the next build only on the next start);
- beside each file that compresses, NAME.gz and NAME.br, which web/serve.py (or a static host)
  sends with their Content-Encoding;
- files.json: the plain names and the names they have in this build, with their sizes.

--label TEXT is written into the build's page (a test makes a second build that differs only there).
"""
import concurrent.futures
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

# The page's parts named after their content, in the order the page loads them.
VERSIONED = ['page.js', 'game-data.js', 'game.js', 'game.wasm', 'game.data', 'icon.svg',
             'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'manifest.webmanifest']
# What the service worker keeps for a start without the network (the PNG icons are for the
# launcher, which fetches them itself when the game is installed).
OFFLINE = ['./', 'page.js', 'game-data.js', 'game.js', 'game.wasm', 'game.data', 'icon.svg',
           'manifest.webmanifest']
COMPRESSED = ('.html', '.js', '.css', '.wasm', '.data', '.svg', '.webmanifest', '.json')


def digest(data):
    return hashlib.sha256(data).hexdigest()[:10]


def versioned_name(name, data):
    stem, dot, ext = name.partition('.')
    return f'{stem}.{digest(data)}.{ext}'


# terser (Debian's node-terser, which scripts/web installs) over a script read from stdin.
MINIFY = '''
let text = '';
process.stdin.on('data', (d) => { text += d; });
process.stdin.on('end', () => require('terser').minify(text, { compress: {}, mangle: true })
  .then((r) => process.stdout.write(r.code), (e) => { console.error(e.message); process.exit(1); }));
'''


def minified(script):
    """The page's script minified (the names inside its functions shortened), or as it is where
    terser is not installed."""
    if not shutil.which('node'):
        return script
    env = dict(os.environ, NODE_PATH='/usr/share/nodejs')
    r = subprocess.run(['node', '-e', MINIFY], input=script, capture_output=True, text=True, env=env)
    return r.stdout if r.returncode == 0 and r.stdout else script


def compress(path):
    """NAME.gz (zopfli where it is installed: a few per cent smaller) and NAME.br (brotli)."""
    gz = path + '.gz'
    if shutil.which('zopfli'):
        subprocess.run(['zopfli', '--i5', '-c', path], check=True, stdout=open(gz, 'wb'))
    else:
        with open(path, 'rb') as f, open(gz, 'wb') as out:
            out.write(gzip.compress(f.read(), compresslevel=9, mtime=0))
    if shutil.which('brotli'):
        subprocess.run(['brotli', '-q', '11', '-f', '-o', path + '.br', path], check=True)
    # A compressed copy that is no smaller is not worth a header.
    size = os.path.getsize(path)
    for c in (gz, path + '.br'):
        if os.path.exists(c) and os.path.getsize(c) >= size:
            os.remove(c)


def main():
    args = sys.argv[1:]
    label = ''
    if '--label' in args:
        i = args.index('--label')
        label = args[i + 1]
        del args[i:i + 2]
    if len(args) != 3:
        sys.exit(__doc__)
    parts, web, out = args
    read = lambda d, n: open(os.path.join(d, n), 'rb').read()

    data = {}
    for name in ['game-data.js', 'game.js', 'game.wasm', 'game.data', 'icon.svg', 'icon-192.png',
                 'icon-512.png', 'icon-maskable-512.png']:
        data[name] = read(parts, name)
    names = {n: versioned_name(n, data[n]) for n in data}

    # The manifest names its icons; the page script names every file it fetches and their sizes
    # (its loading bar counts them).
    manifest = read(web, 'manifest.webmanifest').decode()
    for icon in ['icon.svg', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png']:
        manifest = manifest.replace(f'"{icon}"', f'"{names[icon]}"')
    data['manifest.webmanifest'] = manifest.encode()
    names['manifest.webmanifest'] = versioned_name('manifest.webmanifest', data['manifest.webmanifest'])

    # The build is named after all it holds: the parts named so far, the page's own sources (the
    # page script names the build, so it is named after it) and the label.
    page = read(web, 'page.js').decode()
    build = digest(''.join(names[n] for n in sorted(names)).encode() + read(web, 'page.js') + read(web, 'index.html') +
                   read(web, 'page.css') + read(web, 'sw.js') + label.encode())
    files = {n: {'name': names[n], 'size': len(data[n])} for n in ['game-data.js', 'game.js', 'game.wasm', 'game.data']}
    if '/*BUILD*/' not in page:
        sys.exit('make-site: web/page.js has no /*BUILD*/ mark for the build\'s file list')
    page = page.replace('/*BUILD*/', json.dumps({'build': build, 'label': label, 'files': files}) + ' || ')
    data['page.js'] = minified(page).encode()
    names['page.js'] = versioned_name('page.js', data['page.js'])

    index = read(web, 'index.html').decode()
    index = index.replace('<meta name="game-build" content="">', f'<meta name="game-build" content="{build}">')
    for n in ['page.js', 'manifest.webmanifest', 'icon.svg', 'icon-192.png']:
        index = re.sub(r'(href|src)="' + re.escape(n) + '"', lambda m: f'{m.group(1)}="{names[n]}"', index)
    # The style is in the page itself (the loading screen paints with the page's first bytes), and
    # the page starts the downloads of this build's game files.
    link = '<link rel="stylesheet" href="page.css">'
    if link not in index or '/*DOWNLOADS*/' not in index:
        sys.exit('make-site: web/index.html has no page.css link or no /*DOWNLOADS*/ mark')
    index = index.replace(link, '<style>\n' + read(web, 'page.css').decode() + '</style>')
    downloads = {n: names[n] for n in ['game.wasm', 'game.js', 'game-data.js', 'game.data']}
    index = index.replace('/*DOWNLOADS*/', json.dumps(downloads) + ' ||')
    if build not in index:
        sys.exit('make-site: web/index.html has no <meta name="game-build" content=""> for the build')

    sw = read(web, 'sw.js').decode()
    offline = [n if n == './' else names[n] for n in OFFLINE]
    sw = sw.replace("const BUILD = '';", f"const BUILD = '{build}';")
    sw = sw.replace('const FILES = [];', 'const FILES = ' + json.dumps(offline) + ';')
    if build not in sw or names['game.wasm'] not in sw:
        sys.exit('make-site: web/sw.js has no BUILD or FILES line to fill in')

    tmp = out + '.new'
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    written = {'index.html': index.encode(), 'sw.js': sw.encode()}
    for n, b in data.items():
        written[names[n]] = b
    written['files.json'] = json.dumps({'build': build, 'label': label, 'names': names}, indent=1).encode()
    for n, b in written.items():
        with open(os.path.join(tmp, n), 'wb') as f:
            f.write(b)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(compress, [os.path.join(tmp, n) for n in written if n.endswith(COMPRESSED)]))
    shutil.rmtree(out, ignore_errors=True)
    os.rename(tmp, out)
    print(build)


if __name__ == '__main__':
    main()
