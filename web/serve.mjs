// A small static web server for the built site, on this machine only: to try the page
// (scripts/web.sh) and for the browser tests. Any static web server serves the site as
// well; this one needs nothing but Node.js.
//
//   node web/serve.mjs [SITE_DIR] [PORT]

import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const Types = {
    '.html': 'text/html; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.ico': 'image/x-icon',
};

// Serves root on 127.0.0.1; resolves to the listening server, whose address() gives the port
// and whose `root` may be changed to serve another build. `cacheControl`: the header every
// answer carries, by default none that lets a browser keep a file without asking.
export function serve(root, port = 0, { cacheControl = 'no-cache' } = {}) {
    const server = createServer(async (request, response) => {
        const base = resolve(server.root);
        const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        let file = normalize(join(base, path));
        if (file !== base && !file.startsWith(base + sep)) {
            response.writeHead(403).end();
            return;
        }
        try {
            if ((await stat(file)).isDirectory())
                file = join(file, 'index.html');
            const { size } = await stat(file);
            response.writeHead(200, {
                'Content-Type': Types[extname(file)] || 'application/octet-stream',
                'Content-Length': size,
                // The service worker decides what is kept; the server always gives what it has.
                'Cache-Control': cacheControl,
            });
            if (request.method === 'HEAD')
                response.end();
            else
                createReadStream(file).pipe(response);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n');
        }
    });
    server.root = root;
    return new Promise((done, fail) => {
        server.once('error', fail);
        server.listen(port, '127.0.0.1', () => done(server));
    });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const root = process.argv[2] || 'build-web/site';
    const server = await serve(root, Number(process.argv[3] || 8080));
    console.log(`Serving ${root} at http://127.0.0.1:${server.address().port}/ (Ctrl+C ends)`);
}
