// The phone build's static server on its own, without a browser: what it serves and what it refuses.
//   node tests/web/static_server_test.mjs
// Exits 0 when every check holds; prints one line a check.
import { mkdtempSync, mkdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer } from '../../scripts/static-server.mjs';

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

function ask(port, method, path) {
  return new Promise((done, fail) => {
    const r = request({ host: '127.0.0.1', port, method, path }, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => done({ status: response.statusCode, body, allow: response.headers.allow }));
    });
    r.on('error', fail);
    r.end();
  });
}

const scratch = mkdtempSync(join(tmpdir(), 'sandsweep-server-'));
const site = join(scratch, 'site');
mkdirSync(join(site, 'sub'), { recursive: true });
writeFileSync(join(site, 'index.html'), '<p>the page</p>');
writeFileSync(join(site, 'sub', 'game.js'), 'play()');
writeFileSync(join(scratch, 'secret.txt'), 'not for the page');
symlinkSync(join(scratch, 'secret.txt'), join(site, 'leak.txt'));
symlinkSync(scratch, join(site, 'up'));
symlinkSync(join(site, 'sub', 'game.js'), join(site, 'alias.js'));

const { server, port } = await startServer(site);
try {
  check((await ask(port, 'GET', '/')).body === '<p>the page</p>', 'the folder serves its index page');
  check((await ask(port, 'GET', '/sub/game.js')).body === 'play()', 'a file below the folder is served');
  const head = await ask(port, 'HEAD', '/sub/game.js');
  check(head.status === 200 && head.body === '', 'HEAD answers without the body');
  check((await ask(port, 'GET', '/alias.js')).body === 'play()', 'a link that stays inside the folder is served');
  const leak = await ask(port, 'GET', '/leak.txt');
  check(leak.status === 404 && !leak.body.includes('not for the page'), 'a link to a file outside the folder is not found');
  const up = await ask(port, 'GET', '/up/secret.txt');
  check(up.status === 404 && !up.body.includes('not for the page'), 'a linked folder outside the folder is not found');
  check((await ask(port, 'GET', '/../secret.txt')).status === 404, 'a path that climbs out is not found');
  check((await ask(port, 'GET', '/%2e%2e/secret.txt')).status === 404, 'an encoded path that climbs out is not found');
  check((await ask(port, 'GET', '/sub')).status === 404, 'a folder is not served as a file');
  for (const method of ['POST', 'PUT', 'DELETE', 'PATCH', 'OPTIONS']) {
    const r = await ask(port, method, '/index.html');
    check(r.status === 405 && r.allow === 'GET, HEAD' && !r.body.includes('the page'), `${method} is refused with 405`);
  }
} finally {
  server.close();
  rmSync(scratch, { recursive: true, force: true });
}
if (failures.length) {
  console.log(`${failures.length} check(s) failed`);
  process.exit(1);
}
