// A small static file server on 127.0.0.1 for the phone build, in Node's standard library only.
// `node scripts/static-server.mjs DIR [PORT]` serves DIR and prints its address; the browser tests
// import startServer and stop their own.
import { createServer } from 'node:http';
import { realpathSync } from 'node:fs';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};

export function startServer(dir, port = 0) {
  // The folder as the system names it, so a link anywhere below it is judged by where it leads.
  const root = realpathSync(resolve(dir));
  const inside = (file) => file === root || file.startsWith(root + sep);
  const server = createServer(async (request, response) => {
    // A page's files are only ever read.
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { 'Content-Type': 'text/plain', Allow: 'GET, HEAD' });
      response.end('method not allowed');
      return;
    }
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
      // Only files below the folder: a path that climbs out of it is not found, and neither is a
      // link that leads out of it.
      const named = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
      if (!inside(named)) throw new Error('outside');
      const file = await realpath(named);
      if (!inside(file)) throw new Error('outside');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                                'Content-Length': body.length, 'Cache-Control': 'no-store' });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
    }
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done({ server, port: server.address().port }));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir = 'build/web', port = '8080'] = process.argv.slice(2);
  const { port: bound } = await startServer(dir, Number(port));
  console.log(`Sandsweep is served from ${dir} at http://127.0.0.1:${bound}/ (Ctrl+C stops it)`);
}
